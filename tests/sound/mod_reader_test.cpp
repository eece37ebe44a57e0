// The module reader's rules: reads across the end, seeks from every base,
// and the end flag; and a module is read where it lies, never copied.
#include "engine/sound/mod_reader.h"
#include "engine/platform/waveout.h"
#include "engine/sound/sound.h"

#include <gtest/gtest.h>

#include "tests/peak_memory.h"

#include <cstdio>
#include <vector>

namespace {

class ModReaderTest : public ::testing::Test {
protected:
    ModReaderTest() : bytes(makeBytes()), reader(bytes.data(), uint32_t(bytes.size())) {}
    static std::vector<uint8_t> makeBytes()
    {
        std::vector<uint8_t> b;
        for (int i = 0; i < 20; ++i)
            b.push_back(uint8_t(200 + i));
        return b;
    }
    MREADER* r() { return &reader.reader; }
    std::vector<uint8_t> bytes;
    ModReader reader;
};

TEST_F(ModReaderTest, ReadAcrossTheEndCopiesWhatIsThere)
{
    ASSERT_EQ(ModReader::seek(r(), -4, SEEK_END), 0);
    uint8_t out[10];
    std::fill(std::begin(out), std::end(out), 0xEE);
    EXPECT_EQ(ModReader::read(r(), out, 10), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], 216 + i);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(out[i], 0);
    EXPECT_EQ(ModReader::eof(r()), -1);
    EXPECT_EQ(ModReader::tell(r()), 20);
    EXPECT_EQ(ModReader::read(r(), out, 1), 0) << "nothing left";
    EXPECT_EQ(ModReader::seek(r(), 0, SEEK_SET), 0);
    EXPECT_EQ(ModReader::eof(r()), 0) << "a seek clears the end flag";
    EXPECT_EQ(ModReader::read(r(), out, 10), 10);
    EXPECT_EQ(out[9], 209);
    EXPECT_EQ(ModReader::tell(r()), 10);
}

TEST_F(ModReaderTest, SeekFromEachBase)
{
    struct Case { long offset; int whence; int result; long position; } cases[] = {
        {5, SEEK_SET, 0, 5},
        {3, SEEK_CUR, 0, 8},
        {-1, SEEK_END, 0, 19},
        {-21, SEEK_END, -1, 19},    // before the start: refused, position kept
        {-20, SEEK_END, 0, 0},
        {30, SEEK_SET, 0, 30},      // past the end is allowed
        {-31, SEEK_CUR, -1, 30},
        {0, 7, -1, 30},             // unknown whence
        {0x80000000L, SEEK_SET, -1, 30}, // beyond what the position holds
        {0x7FFFFFFFL, SEEK_CUR, -1, 30},
        {-0x7FFFFFFFFFFFL, SEEK_CUR, -1, 30},
    };
    for (auto c : cases) {
        EXPECT_EQ(ModReader::seek(r(), c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(ModReader::tell(r()), c.position) << c.offset << " " << c.whence;
    }
    ASSERT_EQ(ModReader::seek(r(), -1, SEEK_END), 0);
    EXPECT_EQ(ModReader::get(r()), 219);
    EXPECT_EQ(ModReader::get(r()), -1);
    EXPECT_EQ(ModReader::eof(r()), -1);
}

TEST(ModReaderEdges, EmptyDataAndNullReader)
{
    ModReader empty(nullptr, 0);
    MREADER* e = &empty.reader;
    uint8_t out[4] = {1, 2, 3, 4};
    EXPECT_EQ(ModReader::tell(e), -1);
    EXPECT_EQ(ModReader::seek(e, 0, SEEK_SET), -1);
    EXPECT_EQ(ModReader::read(e, out, 4), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(ModReader::get(e), -1);
    EXPECT_EQ(ModReader::read(e, nullptr, 4), 0);
    EXPECT_EQ(ModReader::read(e, out, 0), 0);

    EXPECT_EQ(ModReader::seek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(ModReader::tell(nullptr), -1);
    EXPECT_EQ(ModReader::read(nullptr, out, 4), 0);
    EXPECT_EQ(ModReader::get(nullptr), -1);
    EXPECT_EQ(ModReader::eof(nullptr), -1);
}

// A module as large as the memory left must still load or be refused, not
// end the program: the load reads the caller's bytes, so it costs no copy.
TEST(ModReaderEdges, ALoadReadsTheBytesWhereTheyLie)
{
    ASSERT_TRUE(Sound::initAudio());
    Platform::audioDeviceClose(); // nothing is played
    const std::vector<uint8_t> bytes(64u << 20, 0xA5); // no format's header
    Sound music;
    const long grown = PeakMemory::growthKb(
        [&] { EXPECT_FALSE(music.loadModFromMemory(bytes.data(), uint32_t(bytes.size()))); });
    EXPECT_LT(grown, 16 * 1024) << "a copy of the module would add 64 MiB";
}

} // namespace
