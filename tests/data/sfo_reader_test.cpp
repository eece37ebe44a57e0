// SfoReader over parameter files made by a small encoder: walking, seeking,
// kinds, and a table of damaged files that must be refused or read safely.
#include "engine/data/sfo_reader.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One record for encode: the format field it writes into the index and the data bytes it appends
// to the data table; the length is written twice, both times as data.size().
struct Entry {
    uint16_t format;
    std::string data;
};

// Writes v little-endian, low byte first, so 0x0101 becomes the bytes 01 01 00 00.
void put32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char(v >> (8 * i));
}

void put16(std::string& out, uint16_t v)
{
    out += char(v);
    out += char(v >> 8);
}

// A parameter file: header, index, a key table of "k0", "k1", ... and the data table.
std::string encode(const std::vector<Entry>& entries)
{
    // Each entry adds a 16-byte index record: key offset (2), format (2), length (4), the same
    // length again (4) and data offset (4). Both offsets are the sizes of the key and data tables
    // before this entry is appended.
    std::string keys, data, index;
    for (size_t i = 0; i < entries.size(); ++i) {
        put16(index, uint16_t(keys.size()));
        put16(index, entries[i].format);
        put32(index, uint32_t(entries[i].data.size()));
        put32(index, uint32_t(entries[i].data.size()));
        put32(index, uint32_t(data.size()));
        keys += "k" + std::to_string(i) + '\0';
        data += entries[i].data;
    }
    // The header is 20 bytes: magic, the 0x0101 word, key table offset, data table offset and
    // entry count. For kThree the index is 48 bytes, so the key table starts at 68; the keys
    // "k0\0k1\0k2\0" take 9 bytes, so the data table starts at 77.
    const uint32_t keyTable = uint32_t(20 + index.size());
    std::string file("\0PSF", 4);
    put32(file, 0x0101);
    put32(file, keyTable);
    put32(file, uint32_t(keyTable + keys.size()));
    put32(file, uint32_t(entries.size()));
    return file + index + keys + data;
}

// Data lengths 6, 4 and 3; the walk test expects kinds 0, 1 and 2 for these three formats.
const std::vector<Entry> kThree = {
    {0x0204, std::string("TITLE\0", 6)},
    {0x0404, std::string("\x01\x00\x00\x00", 4)},
    {0x0004, "raw"},
};

// Copies exactly n bytes, so embedded NULs such as the one ending "TITLE\0" take part in
// comparisons.
std::string text(const uint8_t* p, uint32_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

TEST(SfoReader, WalksThreeEntries)
{
    SfoReader r;
    const std::string bytes = encode(kThree);
    ASSERT_TRUE(r.loadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(r.count(), 3u);
    // Six is the length of entry 0, "TITLE\0".
    EXPECT_EQ(r.length(), 6u); // entry 0 answers before the first next
    const int kinds[] = {0, 1, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.next()) << i;
        EXPECT_EQ(text(r.data(), r.length()), kThree[i].data);
        EXPECT_EQ(r.kind(), kinds[i]);
    }
    EXPECT_FALSE(r.next());
    EXPECT_EQ(text(r.data(), r.length()), "raw"); // stays on the last entry
    // Three entries give valid indices 0 to 2, so 3 is refused.
    EXPECT_FALSE(r.seek(3));
    EXPECT_TRUE(r.seek(1));
    EXPECT_EQ(r.kind(), 1);
    r.rewind();
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.kind(), 0);
    // A seek leaves the place before the first entry: next goes on from it.
    r.rewind();
    ASSERT_TRUE(r.seek(1));
    ASSERT_TRUE(r.next());
    // seek(1) followed by next lands on entry 2, whose format gives kind 2.
    EXPECT_EQ(r.kind(), 2);
}

TEST(SfoReader, Kinds)
{
    // Every format outside 0x0204, 0x0404 and 0x0004, here 0x0104 and 0xFF00, reads as kind 3.
    const std::pair<uint16_t, int> cases[] = {{0x0204, 0}, {0x0404, 1}, {0x0004, 2}, {0x0104, 3}, {0xFF00, 3}};
    for (auto [format, kind] : cases) {
        SfoReader r;
        const std::string bytes = encode({{format, "x"}});
        ASSERT_TRUE(r.loadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        EXPECT_EQ(r.kind(), kind) << std::hex << format;
    }
}

TEST(SfoReader, LoadsFilesAndReleasesThePrevious)
{
    TempDir dir;
    const std::string path = dir.file("param.sfo");
    TempDir::write(path, encode(kThree));
    SfoReader r;
    ASSERT_TRUE(r.load(path.c_str()));
    EXPECT_EQ(r.count(), 3u);
    TempDir::write(path, "not a parameter file");
    // A failed load also drops the file loaded before it, as the count and data checks show.
    EXPECT_FALSE(r.load(path.c_str()));
    EXPECT_EQ(r.count(), 0u);
    EXPECT_EQ(r.data(), nullptr);
    std::filesystem::remove(path);
    // The file is removed first, so this load is of a path that no longer exists; a null path
    // fails too.
    EXPECT_FALSE(r.load(path.c_str()));
    EXPECT_FALSE(r.load(nullptr));
}

// Damaged files: refused outright, or loaded with the damaged entries reading as past the end.
TEST(SfoReader, DamagedFiles)
{
    const std::string good = encode(kThree);
    // Returns the good file with the four bytes at offset at replaced by v in little-endian order.
    auto with32 = [&](size_t at, uint32_t v) {
        std::string s = good;
        std::string le;
        put32(le, v);
        s.replace(at, 4, le);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
        uint32_t readable; // entries whose data can be read
    };
    // Offsets traced from the layout: 16 is the count, 12 the data table offset, 20+16+4 is entry
    // 1's length and 20+32+12 is entry 2's data offset. A 19-byte file is one short of the header,
    // and 67 bytes is one short of the three-entry index. Cutting the last byte leaves "raw"
    // running past the end, so only entries 0 and 1 can be read.
    const Case cases[] = {
        {"empty", "", false, 0},
        {"short header", good.substr(0, 19), false, 0},
        {"wrong magic", "\x01" + good.substr(1), false, 0},
        {"header only, no entries", with32(16, 0).substr(0, 20), true, 0},
        {"index past the end", good.substr(0, 20 + 16 * 3 - 1), false, 0},
        {"huge count", with32(16, 0xFFFFFFFF), false, 0},
        {"data table past the end", with32(12, 0xFFFFFFF0), true, 0},
        {"entry length past the end", with32(20 + 16 + 4, 0xFFFFFFFF), true, 2},
        {"entry offset past the end", with32(20 + 32 + 12, 0x7FFFFFFF), true, 2},
        {"data cut short", good.substr(0, good.size() - 1), true, 2},
    };
    for (const Case& c : cases) {
        SfoReader r;
        EXPECT_EQ(r.loadBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.loads)
            << c.name;
        uint32_t readable = 0;
        while (r.next()) {
            if (r.data() != nullptr) {
                ++readable;
                // A volatile sum over every byte of data, so that no read of an entry can be
                // optimised away.
                volatile uint8_t sink = 0;
                for (uint32_t i = 0; i < r.length(); ++i)
                    sink = sink + r.data()[i];
            } else {
                // An entry whose data cannot be read reports no data, length 0 and kind 3.
                EXPECT_EQ(r.length(), 0u) << c.name;
                EXPECT_EQ(r.kind(), 3) << c.name;
            }
        }
        EXPECT_EQ(readable, c.readable) << c.name;
        if (!c.loads) {
            // A refused file leaves the reader as empty as a new one.
            EXPECT_EQ(r.count(), 0u) << c.name;
            EXPECT_EQ(r.data(), nullptr) << c.name;
            EXPECT_EQ(r.kind(), 3) << c.name;
        }
    }
}

} // namespace
