// pack_bit_flips_test.cpp -- the packs the build makes, each bit of their index,
// trailer and size tables flipped in turn: whatever the reader then reads with
// success is the entry's own bytes (a true prefix of them when the block count
// was lowered), never another block's.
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

// Each pack the build makes in turn, copied to a scratch file whose bits are
// flipped one at a time, with what the reader finds in it undamaged.
class PackBitFlips : public ::testing::Test {
protected:
    // Copies pack p and reads every entry of the copy whole.
    void load(int p)
    {
        if (patch_)
            std::fclose(patch_);
        patch_ = nullptr;
        built_ = GameTest::builtPack(p);
        file_ = TempDir::read(built_);
        ASSERT_GT(file_.size(), kTrailerSize) << built_;
        copy_ = temp_.file("pack.bin");
        TempDir::write(copy_, file_);

        original_ = Original{};
        PackReader reader;
        ASSERT_TRUE(reader.open(copy_)) << built_;
        original_.blockSize = reader.blockSize();
        original_.records = reader.entries();
        for (const PackEntry& e : original_.records) {
            original_.bytes.emplace_back();
            ASSERT_TRUE(reader.readEntry(e.name, original_.bytes.back())) << built_ << " " << e.name;
            ASSERT_EQ(original_.bytes.back().size(), e.size) << built_ << " " << e.name;
        }
        patch_ = std::fopen(copy_.c_str(), "r+b");
        ASSERT_NE(patch_, nullptr);
    }
    void TearDown() override
    {
        if (patch_)
            std::fclose(patch_);
    }

    // Flips each bit of bytes [from, to) of the copy in turn and hands every
    // damaged pack that still opens to check(reader, at, bit), with the bytes
    // put back after it.
    template <class Check>
    void flipEach(size_t from, size_t to, Check check)
    {
        for (size_t at = from; at < to; ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                ASSERT_TRUE(put(at, char(file_[at] ^ (1 << bit))));
                ++flips;
                PackReader reader;
                if (reader.open(copy_))
                    check(reader, at, bit);
                ASSERT_TRUE(put(at, file_[at]));
            }
        }
    }

    // Reads what name stands for in a damaged pack and keeps the verdicts.
    void readName(PackReader& reader, const std::string& name, bool whole, size_t at, int bit)
    {
        Sweep sweep(original_, built_ + " byte " + std::to_string(at) + " bit " + std::to_string(bit));
        sweep.readName(reader, name, whole);
        successes += sweep.successes;
        prefixes += sweep.prefixes;
        wrong.insert(wrong.end(), sweep.wrong.begin(), sweep.wrong.end());
    }

    void reportWrong()
    {
        for (size_t i = 0; i < wrong.size() && i < 20; ++i)
            ADD_FAILURE() << wrong[i];
        EXPECT_EQ(wrong.size(), 0u) << "reads of damaged packs that gave wrong bytes as success";
    }

    TempDir temp_;
    std::string built_, file_, copy_;
    Original original_;
    FILE* patch_ = nullptr;
    int flips = 0, successes = 0, prefixes = 0;
    std::vector<std::string> wrong;

private:
    bool put(size_t at, char byte)
    {
        return std::fseek(patch_, long(at), SEEK_SET) == 0 && std::fputc(uint8_t(byte), patch_) != EOF
               && std::fflush(patch_) == 0;
    }
};

TEST_F(PackBitFlips, NoReadGivesWrongBytes)
{
    ASSERT_TRUE(temp_.ok());
    int unchanged = 0;
    for (int p = 0; p <= AssetGen::kThemeCount; ++p) {
        ASSERT_NO_FATAL_FAILURE(load(p));
        const size_t indexAt = file_.size() - kTrailerSize - original_.records.size() * kRecordSize;
        const size_t trailerAt = file_.size() - kTrailerSize;
        ASSERT_NO_FATAL_FAILURE(flipEach(indexAt, file_.size(), [&](PackReader& reader, size_t at, int bit) {
            if (sameIndex(reader.entries(), original_.records) && reader.blockSize() == original_.blockSize) {
                ++unchanged; // a bit past a name's end: the reader sees the pack as it was
                return;
            }
            // A record's bit concerns the name that record now has; a
            // trailer's bit, every entry.
            std::vector<std::string> names;
            bool whole = true;
            if (at < trailerAt) {
                const size_t record = (at - indexAt) / kRecordSize;
                names.push_back(reader.entries()[record].name);
                whole = !sameNumbers(reader.entries()[record], original_.records[record]);
            } else {
                reader.listNames(names);
            }
            for (const std::string& name : names)
                if (!name.empty() && name.size() <= PackFormat::kMaxNameLength)
                    readName(reader, name, whole, at, bit);
        }));
    }
    reportWrong();
    // The sweep looked: damaged packs still read where the damage leaves the
    // entry's own bytes, a lowered block count among them.
    EXPECT_GT(flips, 10000);
    EXPECT_GT(unchanged, 0);
    EXPECT_GT(successes, 1000);
    EXPECT_GT(prefixes, 0);
}

// Every bit of every entry's size table: the index is as it was, so each
// flip concerns the one entry the table belongs to, which is read by every
// path; no read of it may give other bytes than its own.
TEST_F(PackBitFlips, NoReadThroughADamagedSizeTableGivesWrongBytes)
{
    ASSERT_TRUE(temp_.ok());
    size_t tableBytes = 0;
    int entriesRead = 0;
    for (int p = 0; p <= AssetGen::kThemeCount; ++p) {
        ASSERT_NO_FATAL_FAILURE(load(p));
        const size_t indexAt = file_.size() - kTrailerSize - original_.records.size() * kRecordSize;
        for (size_t r = 0; r < original_.records.size(); ++r) {
            const PackEntry& e = original_.records[r];
            SCOPED_TRACE(built_ + " " + e.name);
            ASSERT_LE(size_t(e.sizeTableOffset) + e.sizeTableLength, indexAt);
            // Reads go by name: the name must find this record and no earlier one.
            ASSERT_EQ(std::find_if(original_.records.begin(), original_.records.end(),
                                   [&](const PackEntry& x) { return x.name == e.name; })
                          - original_.records.begin(),
                      long(r));
            tableBytes += e.sizeTableLength;
            ASSERT_NO_FATAL_FAILURE(
                flipEach(e.sizeTableOffset, size_t(e.sizeTableOffset) + e.sizeTableLength,
                         [&](PackReader& reader, size_t at, int bit) {
                             ASSERT_TRUE(sameIndex(reader.entries(), original_.records));
                             readName(reader, e.name, true, at, bit);
                             ++entriesRead;
                         }));
            // Put back, the table reads the entry again: the refusals were the damage's.
            PackReader reader;
            std::string bytes;
            ASSERT_TRUE(reader.open(copy_));
            EXPECT_TRUE(reader.readEntry(e.name, bytes) && bytes == original_.bytes[r]);
        }
    }
    reportWrong();
    // The sweep looked: every bit of every table was flipped, and the entry
    // it belongs to was read each time.
    EXPECT_GT(tableBytes, 0u);
    EXPECT_EQ(size_t(flips), 8 * tableBytes);
    EXPECT_EQ(entriesRead, flips);
}

} // namespace
