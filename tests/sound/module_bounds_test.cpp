// A module of a few hundred bytes that declares huge samples must fail to
// load at once and cheaply, never filling samples the data cannot hold:
// libmikmod's loaders check sample sizes against the module, and this pins it.
#include "engine/sound/sound.h"
#include "sound_fixtures.h"
#include "tests/peak_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sound_test::putLe;

// A FastTracker 2 module: one empty pattern and `instruments` instruments of
// one 16-bit sample of `frames` frames each, followed by `data` bytes.
std::vector<uint8_t> xmModule(uint32_t frames, int instruments, size_t data)
{
    std::vector<uint8_t> m;
    const char id[] = "Extended Module: ";
    m.insert(m.end(), id, id + 17);
    m.resize(m.size() + 20, 't');
    m.push_back(0x1A);
    m.resize(m.size() + 20, 'x');
    putLe(m, 0x104, 2);
    putLe(m, 20 + 256, 4); // header size
    for (uint32_t v : {1u, 0u, 4u, 1u, uint32_t(instruments), 1u, 6u, 125u})
        putLe(m, v, 2);
    m.resize(m.size() + 256, 0); // order table
    putLe(m, 9, 4);              // the pattern: header size, packing, rows, packed size
    m.push_back(0);
    putLe(m, 1, 2);
    putLe(m, 0, 2);
    for (int i = 0; i < instruments; ++i) {
        putLe(m, 4 + 22 + 1 + 2 + 4 + 96 + 48 + 48 + 14 + 4, 4);
        m.resize(m.size() + 22, 'i');
        m.push_back(0);
        putLe(m, 1, 2);        // one sample
        putLe(m, 40, 4);       // sample header size
        m.resize(m.size() + 96 + 48 + 48 + 14 + 4, 0);
        putLe(m, frames * 2, 4); // length in bytes
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        m.push_back(64);   // volume
        m.push_back(0);    // finetune
        m.push_back(0x10); // 16-bit
        m.push_back(128);  // panning
        m.push_back(0);
        m.push_back(0);
        m.resize(m.size() + 22, 's');
    }
    m.resize(m.size() + data, 0);
    return m;
}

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
        {"one sample of 128 M frames", xmModule(0x7FFFFF0, 1, 16)},
        {"128 samples of 8 M frames", xmModule(0x800000, 128, 16)},
        {"a sample twice the data", xmModule(50000, 1, 50000)},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.module.size(), 64u * 1024) << c.name;
        Sound s;
        const long grown = PeakMemory::growthKb(
            [&] { EXPECT_FALSE(s.loadModFromMemory(c.module.data(), uint32_t(c.module.size()))) << c.name; });
        EXPECT_FALSE(Sound::musicLoaded()) << c.name;
        EXPECT_LT(grown, 32 * 1024) << c.name;
    }
}

} // namespace
