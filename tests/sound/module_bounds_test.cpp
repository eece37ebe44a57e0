// A module of a few kilobytes that declares huge samples must fail to load
// at once and cheaply: the module check refuses it before libmikmod sizes a
// buffer by its headers. The peak memory of each refused load is held far
// below what the smallest of those buffers would take.
#include "engine/sound/sound.h"
#include "module_packers.h"
#include "sound_fixtures.h"
#include "tests/peak_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace sound_test;

// Most lying modules below would have libmikmod ask for 16 to 256 MiB (the
// two XM ones libmikmod refuses itself, and they pin that), the one whose
// samples all share one block 14 MiB; a refused load costs a few hundred KiB
// at most, ASan's bookkeeping included.
constexpr long kRefusedLoadKb = 4 * 1024;

class ModuleBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sound::initAudio());
        Platform::audioDeviceClose(); // nothing is played
    }
};

TEST_F(ModuleBounds, HugeDeclaredSamplesFailCheaply)
{
    {
        Sound sane;
        const auto whole = xmModule(64, 1, 128);
        ASSERT_TRUE(sane.loadModFromMemory(whole.data(), uint32_t(whole.size()))) << "the fixture is a real module";
    }
    struct Case { const char* name; std::vector<uint8_t> module; } cases[] = {
        {"XM: one sample of 128 M frames", xmModule(0x7FFFFF0, 1, 16)},
        {"XM: 128 samples of 8 M frames", xmModule(0x800000, 128, 16)},
        {"XM: a sample twice the data", xmModule(50000, 1, 50000)},
        {"IT: 256 M frames", itModule(0xFFFFFFF, false, false, {})},
        {"IT: 128 M compressed 16-bit frames", itModule(0x7FFFFFF, true, true, itPackedSilence(64, true))},
        {"S3M: 64 M 16-bit frames", s3mModule(0x4000000, true, 64)},
        {"669: 200 M frames", module669(200u << 20, 64)},
        // Each sample fits in the bytes; together they hold 150 times more.
        {"IT: 150 samples sharing one block", itModule(48000, false, false, std::vector<uint8_t>(48000, 0), 150)},
        // The lie inside a packing libmikmod undoes before any loader.
        {"MMCMP: an XM of 6 samples of 32 M frames", mmcmpPack(xmModule(0x2000000, 6, 0))},
        {"PowerPacker: an XM of 6 samples of 32 M frames", pp20Pack(xmModule(0x2000000, 6, 0))},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.module.size(), 64u * 1024) << c.name;
        Sound s;
        const long grown = PeakMemory::growthKb(
            [&] { EXPECT_FALSE(s.loadModFromMemory(c.module.data(), uint32_t(c.module.size()))) << c.name; });
        EXPECT_FALSE(Sound::musicLoaded()) << c.name;
        EXPECT_LT(grown, kRefusedLoadKb) << c.name;
    }
}

} // namespace
