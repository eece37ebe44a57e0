// pack_bit_flips_test.cpp -- the packs the build makes, each bit of their index
// and trailer flipped in turn: whatever the reader then reads with success is
// the entry's own bytes (a true prefix of them when the block count was
// lowered), never another block's.
#include "tests/game/pack_files.h"
#include "tests/temp_dir.h"
#include "tools/assetgen/theme.h"

#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using PackFormat::kRecordSize;
using PackFormat::kTrailerSize;

// What the reader finds in the pack before any damage.
struct Original {
    uint32_t blockSize = 0;
    std::vector<PackEntry> records;
    std::vector<std::string> bytes; // each record's whole entry
};

bool sameNumbers(const PackEntry& x, const PackEntry& y)
{
    return x.dataOffset == y.dataOffset && x.size == y.size && x.blockCount == y.blockCount
           && x.sizeTableOffset == y.sizeTableOffset;
}

bool sameIndex(const std::vector<PackEntry>& a, const std::vector<PackEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const PackEntry& x, const PackEntry& y) { return x.name == y.name && sameNumbers(x, y); });
}

// Reads of one damaged pack and what they gave.
class Sweep {
public:
    Sweep(const Original& original, std::string where) : original_(original), where_(std::move(where)) {}

    // Reads the entry a name now stands for, by every path or (whole false:
    // only the name was hit, the record's numbers are as they were) by its first
    // block; bytes read with success must be those of the original record
    // behind it (none for a record made up of other bytes). A damaged name can
    // become another entry's ("e01" and "e02" are a bit apart): names carry no
    // check of their own, so it finds the first record so named, as duplicate
    // names do, and that record's bytes are the right answer.
    void readName(PackReader& reader, const std::string& name, bool whole)
    {
        const auto& parsed = reader.entries();
        size_t first = 0;
        while (parsed[first].name != name)
            ++first;
        // A count raised by the damage puts made-up records in front of the real ones.
        const long shift = long(parsed.size()) - long(original_.records.size());
        const long record = long(first) - shift;
        const std::string* expected = record >= 0 ? &original_.bytes[size_t(record)] : nullptr;
        const uint32_t B = original_.blockSize;
        const uint32_t blocks = expected ? uint32_t((expected->size() + B - 1) / B) : 2;
        const uint32_t count = parsed[first].blockCount;

        std::string out;
        if (!whole) {
            if (reader.readBlock(name, out, 1))
                judge(expected && out == expected->substr(0, B), "readBlock", name, 1, out.size());
            return;
        }
        if (reader.readEntry(name, out)) {
            // A lowered count reads fewer blocks: a true prefix of the entry.
            const size_t length = expected ? std::min<size_t>(expected->size(), size_t(count) * B) : 0;
            judge(expected && out == expected->substr(0, length), "readEntry", name, 0, out.size());
            if (expected && out.size() < expected->size())
                ++prefixes;
        }
        for (uint32_t n = 1; n <= std::min(count, blocks + 1); ++n) {
            if (reader.readBlock(name, out, n))
                judge(expected && n <= blocks && out == expected->substr(size_t(n - 1) * B, B), "readBlock", name, n,
                      out.size());
        }
        // Across every block boundary, the whole entry, its end, and past it.
        const uint32_t size = expected ? uint32_t(expected->size()) : 3 * B;
        std::vector<std::pair<uint32_t, uint32_t>> ranges = {{0, size}, {size - 3, 3}, {size - 3, 6}};
        for (uint32_t k = 1; k < blocks; ++k)
            ranges.push_back({k * B - 7, 14});
        for (auto [offset, length] : ranges) {
            if (reader.readRange(name, out, offset, length))
                judge(expected && offset + length <= expected->size() && out == expected->substr(offset, length),
                      "readRange", name, offset, length);
        }
    }

    int successes = 0, prefixes = 0;
    std::vector<std::string> wrong;

private:
    void judge(bool right, const char* path, const std::string& name, uint32_t a, size_t b)
    {
        ++successes;
        if (!right)
            wrong.push_back(where_ + ": " + path + "(\"" + name + "\", " + std::to_string(a) + ", "
                            + std::to_string(b) + ") gave wrong bytes as success");
    }

    const Original& original_;
    std::string where_;
};

TEST(PackBitFlips, NoReadGivesWrongBytes)
{
    TempDir temp;
    ASSERT_TRUE(temp.ok());
    int successes = 0, prefixes = 0, flips = 0, unchanged = 0;
    std::vector<std::string> wrong;
    for (int p = 0; p <= AssetGen::kThemeCount; ++p) {
        const std::string built = GameTest::builtPack(p);
        SCOPED_TRACE(built);
        const std::string file = TempDir::read(built);
        ASSERT_GT(file.size(), kTrailerSize);
        const std::string copy = temp.file("pack.bin");
        TempDir::write(copy, file);

        Original original;
        {
            PackReader reader;
            ASSERT_TRUE(reader.open(copy));
            original.blockSize = reader.blockSize();
            original.records = reader.entries();
            for (const PackEntry& e : original.records) {
                original.bytes.emplace_back();
                ASSERT_TRUE(reader.readEntry(e.name, original.bytes.back())) << e.name;
                ASSERT_EQ(original.bytes.back().size(), e.size) << e.name;
            }
        }
        const size_t indexAt = file.size() - kTrailerSize - original.records.size() * kRecordSize;
        const size_t trailerAt = file.size() - kTrailerSize;

        FILE* patch = std::fopen(copy.c_str(), "r+b");
        ASSERT_NE(patch, nullptr);
        auto put = [&](size_t at, char byte) {
            return std::fseek(patch, long(at), SEEK_SET) == 0 && std::fputc(uint8_t(byte), patch) != EOF
                   && std::fflush(patch) == 0;
        };
        for (size_t at = indexAt; at < file.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                ASSERT_TRUE(put(at, char(file[at] ^ (1 << bit))));
                ++flips;
                PackReader reader;
                if (reader.open(copy)) {
                    if (sameIndex(reader.entries(), original.records) && reader.blockSize() == original.blockSize) {
                        ++unchanged; // a bit past a name's end: the reader sees the pack as it was
                    } else {
                        Sweep sweep(original, built + " byte " + std::to_string(at) + " bit " + std::to_string(bit));
                        // A record's bit concerns the name that record now has; a
                        // trailer's bit, every entry.
                        std::vector<std::string> names;
                        bool whole = true;
                        if (at < trailerAt) {
                            const size_t record = (at - indexAt) / kRecordSize;
                            names.push_back(reader.entries()[record].name);
                            whole = !sameNumbers(reader.entries()[record], original.records[record]);
                        } else {
                            reader.listNames(names);
                        }
                        for (const std::string& name : names)
                            if (!name.empty() && name.size() <= PackFormat::kMaxNameLength)
                                sweep.readName(reader, name, whole);
                        successes += sweep.successes;
                        prefixes += sweep.prefixes;
                        wrong.insert(wrong.end(), sweep.wrong.begin(), sweep.wrong.end());
                    }
                }
                ASSERT_TRUE(put(at, file[at]));
            }
        }
        std::fclose(patch);
    }
    for (size_t i = 0; i < wrong.size() && i < 20; ++i)
        ADD_FAILURE() << wrong[i];
    EXPECT_EQ(wrong.size(), 0u) << "reads of damaged packs that gave wrong bytes as success";
    // The sweep looked: damaged packs still read where the damage leaves the
    // entry's own bytes, a lowered block count among them.
    EXPECT_GT(flips, 10000);
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(successes, 1000);
    EXPECT_GT(prefixes, 0);
}

} // namespace
