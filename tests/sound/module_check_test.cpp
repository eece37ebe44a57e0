// The module check: real-shaped modules of the main formats pass it and
// load; the same modules declaring more than their bytes hold are refused.
#include "engine/sound/module_check.h"
#include "engine/sound/module_unpack.h"
#include "engine/sound/sound.h"
#include "module_packers.h"
#include "module_table.h"
#include "sound_fixtures.h"

#include <gtest/gtest.h>
#include <mikmod.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace sound_test;

bool fits(const std::vector<uint8_t>& m) { return ModuleCheck::fits(m.data(), m.size()); }

class ModuleCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sound::initAudio());
        Platform::audioDeviceClose(); // nothing is played
    }
    static bool loads(const std::vector<uint8_t>& m)
    {
        Sound s;
        return s.loadModFromMemory(m.data(), uint32_t(m.size()));
    }
};

struct Case {
    const char* name;
    std::vector<uint8_t> module;
};

TEST_F(ModuleCheckTest, RealModulesPassAndLoad)
{
    const Case cases[] = {
        {"MOD", protrackerModule()},
        {"MOD, 31 samples", modModule(1000, 31, 31 * 2000)},
        {"XM", xmModule(64, 1, 128)},
        {"XM, 16 instruments", xmModule(3000, 16, 6000)},
        {"S3M", s3mModule(4000, false, 4000)},
        {"S3M, 16-bit", s3mModule(4000, true, 8000)},
        {"IT", itModule(5000, false, false, std::vector<uint8_t>(5000, 0))},
        {"IT, 16-bit", itModule(5000, true, false, std::vector<uint8_t>(10000, 0))},
        {"IT, compressed", itModule(100000, false, true, itPackedSilence(100000, false))},
        {"IT, compressed 16-bit", itModule(100000, true, true, itPackedSilence(100000, true))},
        {"669", module669(3000, 3000)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(fits(c.module)) << c.name;
        EXPECT_TRUE(loads(c.module)) << c.name;
    }
}

// Every format the check walks, as its tracker lays it out: libmikmod's own
// loader, reading from memory without the check, takes it as that format;
// the check passes it and the engine loads it. The same bytes with a sample
// that declares far more than they hold are refused by both.
TEST_F(ModuleCheckTest, EveryFormatOfTheTablePassesAndItsLieIsRefused)
{
    for (const TableModule& t : kModuleTable) {
        const std::vector<uint8_t> honest = t.build(false);
        MODULE* module = Player_LoadMem(reinterpret_cast<const char*>(honest.data()), int(honest.size()), 128, 0);
        ASSERT_NE(module, nullptr) << t.format << ": " << MikMod_strerror(MikMod_errno);
        EXPECT_NE(std::string(module->modtype).find(t.type), std::string::npos) << t.format << ": " << module->modtype;
        EXPECT_GE(module->numpos, 1) << t.format;
        Player_Free(module);
        EXPECT_TRUE(fits(honest)) << t.format;
        EXPECT_TRUE(loads(honest)) << t.format;

        const std::vector<uint8_t> lying = t.build(true);
        EXPECT_EQ(lying.size(), honest.size()) << t.format << ": only a header may differ";
        EXPECT_FALSE(fits(lying)) << t.format;
        EXPECT_FALSE(loads(lying)) << t.format;
    }
}

TEST_F(ModuleCheckTest, DeclaredSizesPastTheBytesAreRefused)
{
    const Case cases[] = {
        {"MOD, every sample full length", modModule(0xFFFF, 31, 4096)},
        {"XM, one sample short of its data", xmModule(40000, 1, 40000)},
        {"S3M", s3mModule(100000, false, 64)},
        {"S3M, 16-bit counted twice", s3mModule(40000, true, 40000)},
        {"IT", itModule(100000, false, false, std::vector<uint8_t>(64, 0))},
        {"IT, compressed past its blocks",
         itModule(1000000, false, true, itPackedSilence(100000, false))},
        {"IT, compressed 16-bit with no data", itModule(0x1000000, true, true, {})},
        {"669", module669(100000, 64)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(fits(c.module)) << c.name;
        EXPECT_FALSE(loads(c.module)) << c.name;
    }
}

// libmikmod reads a sample in steps of 2048 frames and fills a last step
// that runs past the end with zeros: a module cut within that step still
// loads, and the check lets it; one cut by more is refused.
TEST_F(ModuleCheckTest, OnlyTheLastReadOfTheLastSampleMayRunShort)
{
    const auto whole = s3mModule(5 * 2048, true, 5 * 2048 * 2);
    for (long missing : {1, 2048 * 2}) {
        const std::vector<uint8_t> cut(whole.begin(), whole.end() - missing);
        EXPECT_TRUE(fits(cut)) << missing;
        EXPECT_TRUE(loads(cut)) << missing;
    }
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 2049 * 2);
    EXPECT_FALSE(fits(cut));
    EXPECT_FALSE(loads(cut));
}

// No FastTracker 2 pattern has more than 1024 rows; one that claims 65535
// rows stores nothing for them yet would have the loader build them all.
TEST_F(ModuleCheckTest, PatternRowsBeyondAnyTrackerAreRefused)
{
    auto module = xmModule(64, 1, 128);
    const size_t rows = 17 + 20 + 1 + 20 + 2 + 4 + 16 + 256 + 5;
    for (uint16_t count : {uint16_t(256), uint16_t(1024)}) {
        module[rows] = uint8_t(count);
        module[rows + 1] = uint8_t(count >> 8);
        EXPECT_TRUE(fits(module)) << count;
        EXPECT_TRUE(loads(module)) << count;
    }
    module[rows] = 0xFF;
    module[rows + 1] = 0xFF;
    EXPECT_FALSE(fits(module));
}

// Before any loader libmikmod unpacks MMCMP and PowerPacker data, and the
// loaders read what that unpacks to: a real module packed either way passes
// and loads; the same module with a lying sample is refused, as it is
// unpacked. An MMCMP file of under 1 KB holding an XM that promises 6
// samples of 32 M frames (384 MiB) went past the check before.
TEST_F(ModuleCheckTest, PackedModulesAreCheckedAsTheyUnpack)
{
    const std::vector<uint8_t> lyingXm = xmModule(0x2000000, 6, 0);
    const std::vector<uint8_t> issueCase = mmcmpPack(lyingXm);
    EXPECT_LT(issueCase.size(), 1024u);
    EXPECT_FALSE(fits(lyingXm));
    EXPECT_FALSE(fits(issueCase));
    EXPECT_FALSE(loads(issueCase));
    for (const TableModule& t : kModuleTable) {
        const auto honest = t.build(false);
        const auto lying = t.build(true);
        for (auto pack : {mmcmpPack, pp20Pack}) {
            const char* packer = pack == mmcmpPack ? "MMCMP" : "PP20";
            std::vector<uint8_t> unpacked;
            const std::vector<uint8_t> packed = pack(honest);
            EXPECT_EQ(ModuleUnpack::unpack(packed.data(), packed.size(), unpacked), ModuleUnpack::Packing::Unpacked)
                << packer << " " << t.format;
            EXPECT_TRUE(unpacked == honest) << packer << " " << t.format << ": the bytes libmikmod unpacks";
            EXPECT_TRUE(fits(pack(honest))) << packer << " " << t.format;
            EXPECT_TRUE(loads(pack(honest))) << packer << " " << t.format;
            EXPECT_FALSE(fits(pack(lying))) << packer << " " << t.format;
        }
    }
}

// What cannot be unpacked as libmikmod unpacks it is refused, never guessed
// at: a header promising more than its packing can hold, a block cut short,
// bytes no block writes (libmikmod's buffer would hold whatever memory held),
// blocks that decode one stream over and over, the packers this does not
// unpack.
TEST_F(ModuleCheckTest, PackedDataThatDoesNotUnpackWholeIsRefused)
{
    auto setLe = [](std::vector<uint8_t>& m, size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            m[at + size_t(i)] = uint8_t(value >> (8 * i));
    };
    const std::vector<uint8_t> xm = xmModule(3000, 2, 6000);
    std::vector<uint8_t> claims = mmcmpPack(xm);
    setLe(claims, 14, 0x8000000, 4); // 128 MiB
    std::vector<uint8_t> cut = mmcmpPack(xm);
    cut.resize(cut.size() - 64);
    std::vector<uint8_t> half = mmcmpPack(xm); // its one sub-block covers half the module
    setLe(half, 52, uint32_t(xm.size() / 2), 4);
    std::vector<uint8_t> shared = mmcmpPack(xm); // 2000 blocks, all the one block
    setLe(shared, 12, 2000, 2);
    setLe(shared, 18, uint32_t(shared.size()), 4);
    for (int b = 0; b < 2000; ++b)
        putLe(shared, 28, 4);
    std::vector<uint8_t> damaged = pp20Pack(xm);
    damaged[damaged.size() - 8] ^= 0xFF; // bits among the first the decruncher reads
    std::vector<uint8_t> s404(1024, 0), xpk(1024, 0);
    std::memcpy(s404.data(), "S404", 4);
    std::memcpy(xpk.data(), "XPKF\0\0\x03\xF8SQSH", 12);
    const Case cases[] = {
        {"MMCMP claiming 128 MiB", claims},
        {"MMCMP cut short", cut},
        {"MMCMP leaving bytes unwritten", half},
        {"MMCMP blocks sharing their stream", shared},
        {"PowerPacker damaged", damaged},
        {"StoneCracker", s404},
        {"XPK", xpk},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(fits(c.module)) << c.name;
    EXPECT_TRUE(fits(mmcmpPack(xm))) << "the fixture unpacks";
    EXPECT_TRUE(fits(pp20Pack(xm))) << "the fixture unpacks";
}

// Modules the fuzz target found, kept in tests/fuzz/seeds/module_check_fuzz:
// the check passed them, and libmikmod's loader then read past a table of
// its own and crashed the game, counted notes for minutes, or read a sample's
// length from where other reads had left it and asked for 64 MiB. Each is
// refused now, and so is the kind of the first two in a module of the table.
TEST_F(ModuleCheckTest, WhatTheFuzzTargetFoundIsRefused)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TM_FUZZ_SEEDS "module_check_fuzz")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> module((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(module.empty()) << entry.path();
        EXPECT_FALSE(fits(module)) << entry.path();
        ++files;
    }
    EXPECT_GE(files, 3);

    std::vector<uint8_t> dsmOrders = dsmModule(false);
    dsmOrders[0x38] = 0x02; // 64002 orders for a table of 128
    dsmOrders[0x39] = 0xFA;
    std::vector<uint8_t> imfRate = imfModule(false); // linear slides
    const char tag[] = "IS10";
    const size_t firstSample = size_t(std::search(imfRate.begin(), imfRate.end(), tag, tag + 4) - imfRate.begin());
    ASSERT_LT(firstSample, imfRate.size());
    imfRate[firstSample - 29] = 0x60; // the top byte of its rate: 1.6 GHz
    const Case cases[] = {
        {"DSM: 64002 orders", dsmOrders},
        {"IMF: a sample rate past any note", imfRate},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(fits(c.module)) << c.name;
}

TEST_F(ModuleCheckTest, DataNoLoaderKnowsIsLeftToTheLibrary)
{
    const std::string text = "plain text, not a module of any kind at all";
    EXPECT_TRUE(ModuleCheck::fits(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    EXPECT_TRUE(ModuleCheck::fits(nullptr, 0));
    EXPECT_FALSE(loads(std::vector<uint8_t>(text.begin(), text.end())));
}

} // namespace
