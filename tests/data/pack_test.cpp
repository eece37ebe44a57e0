// Resource packs on real files: writer and reader round trips, ranges,
// appending, the writer's refusals, and damaged packs refused cleanly.
#include "engine/core/strings.h"
#include "engine/data/cipher.h"
#include "engine/data/pack_format.h"
#include "engine/data/pack_reader.h"
#include "engine/data/pack_writer.h"

#include <gtest/gtest.h>

#include "tests/memory_short.h"
#include "tests/temp_dir.h"

#include <filesystem>
#include <fstream>

namespace {

// Bytes that compress a little but not to nothing.
std::string sample(size_t n, unsigned seed = 1)
{
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = char((i % 7 == 0) ? (x >> 24) : 'a' + (i % 13));
    }
    return s;
}

// Bytes zlib cannot shrink: every full block of them stores at the same length.
std::string noise(size_t n, uint32_t seed = 7)
{
    std::string s(n, '\0');
    uint32_t x = seed;
    for (auto& c : s) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return s;
}

// A pack's bytes with its records decoded, to change one thing at a time;
// file() puts the records (and the trailer) back behind the edited body.
struct EditedPack {
    std::string body; // everything before the index
    std::vector<PackFormat::Record> records;
    uint32_t blockSize;

    explicit EditedPack(const std::string& file)
    {
        const auto* end = reinterpret_cast<const uint8_t*>(file.data() + file.size());
        const uint32_t count = PackFormat::getBe16(end - 4);
        blockSize = PackFormat::getBe16(end - 2);
        const size_t indexAt = file.size() - 6 - count * PackFormat::kRecordSize;
        body = file.substr(0, indexAt);
        for (uint32_t i = 0; i < count; ++i)
            records.push_back(PackFormat::decodeRecord(reinterpret_cast<const uint8_t*>(file.data()) + indexAt
                                                       + i * PackFormat::kRecordSize));
    }

    std::string file() const
    {
        std::string out = body;
        for (const auto& r : records) {
            uint8_t record[PackFormat::kRecordSize];
            PackFormat::encodeRecord(r, record);
            out.append(reinterpret_cast<const char*>(record), sizeof record);
        }
        uint8_t trailer[6] = {'7', '8'};
        PackFormat::putBe16(trailer + 2, uint32_t(records.size()));
        PackFormat::putBe16(trailer + 4, blockSize);
        return out.append(reinterpret_cast<const char*>(trailer), sizeof trailer);
    }

    uint32_t stored(size_t r, uint32_t k) const
    {
        return PackFormat::getBe16(reinterpret_cast<const uint8_t*>(body.data()) + records[r].sizeTableOffset + 2 * k);
    }
    void setStored(size_t r, uint32_t k, uint32_t length)
    {
        PackFormat::putBe16(reinterpret_cast<uint8_t*>(body.data()) + records[r].sizeTableOffset + 2 * k, length);
    }
    size_t blockAt(size_t r, uint32_t k) const
    {
        size_t at = records[r].dataOffset;
        for (uint32_t i = 0; i < k; ++i)
            at += stored(r, i);
        return at;
    }
    // Replaces count bytes at `at` by `with`; the offsets of what follows move along.
    void splice(size_t at, size_t count, const std::string& with)
    {
        body.replace(at, count, with);
        for (auto& r : records)
            for (uint32_t* offset : {&r.dataOffset, &r.sizeTableOffset})
                if (*offset >= at + count)
                    *offset = uint32_t(*offset + with.size() - count);
    }
    // Puts another stored form in place of block k of record r.
    void replaceBlock(size_t r, uint32_t k, const std::string& stored)
    {
        const size_t at = blockAt(r, k);
        splice(at, this->stored(r, k), stored);
        setStored(r, k, uint32_t(stored.size()));
    }
};

// A stored block as the writer makes it, but with extra bytes after the zlib
// stream (inside the framing when enciphered) and behind the cipher text.
std::string storedWith(const std::string& chunk, const std::string& password, const std::string& afterStream,
                       const std::string& afterCipherText = "")
{
    std::string stored;
    EXPECT_TRUE(Strings::compress(chunk, stored));
    stored += afterStream;
    if (!password.empty()) {
        stored = char(PackFormat::kOpenFrame) + stored + char(PackFormat::kCloseFrame);
        EXPECT_TRUE(Cipher::encryptInPlace(stored, password));
        stored += afterCipherText;
    }
    stored += password.empty() ? PackFormat::kPlainKind : PackFormat::kCipherKind;
    PackFormat::scramble(stored.data(), stored.size());
    return stored;
}

class Packs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.ok());
        dir = temp.file("");
        dir.pop_back();
        pack = temp.file("pack.bin");
        TempDir::write(pack, ""); // the writer never creates a pack
    }

    std::string file(const std::string& name, const std::string& bytes)
    {
        TempDir::write(temp.file(name), bytes);
        return temp.file(name);
    }

    static std::string slurp(const std::string& path) { return TempDir::read(path); }

    // Writes the given (name, bytes) entries in one write.
    bool writePack(const std::vector<std::pair<std::string, std::string>>& entries, const std::string& password = "",
                   uint32_t blockSize = 4000)
    {
        PackWriter w(blockSize);
        if (!w.openWithPassword(pack, password))
            return false;
        for (size_t i = 0; i < entries.size(); ++i)
            if (!w.add(entries[i].first, file("src" + std::to_string(i), entries[i].second)))
                return false;
        return w.writeQuiet();
    }

    // Reads entry `name` of the open (or closed) reader by every path: the
    // whole entry gives its first entryBytes bytes (0: refused, output empty);
    // block k, and a range over block k alone, read exactly when blocks[k]
    // says; whatever reads is data's own bytes.
    static void expectReads(PackReader& r, const std::string& name, const std::string& data, size_t entryBytes,
                            const bool (&blocks)[3], uint32_t B = 1000)
    {
        std::string out = "old";
        EXPECT_EQ(r.readEntry(name, out), entryBytes != 0);
        EXPECT_EQ(out, data.substr(0, entryBytes)) << out.size() << " bytes passed off as the entry";
        bool all = true;
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t length = uint32_t(std::min<size_t>(B, data.size() - k * B));
            EXPECT_EQ(r.readBlock(name, out, k + 1), blocks[k]) << "block " << k + 1;
            if (blocks[k]) {
                EXPECT_EQ(out, data.substr(k * B, length)) << "block " << k + 1;
            }
            EXPECT_EQ(r.readRange(name, out, k * B, length), blocks[k]) << "range over block " << k + 1;
            if (blocks[k]) {
                EXPECT_EQ(out, data.substr(k * B, length)) << "range over block " << k + 1;
            }
            all = all && blocks[k];
        }
        EXPECT_EQ(r.readRange(name, out, 0, uint32_t(data.size())), all);
        EXPECT_EQ(r.readRange(name, out, 500, 1600), all);
        if (!all) {
            EXPECT_LT(out.size(), 1600u) << "a short range keeps what it gathered, and says false";
        }
    }

    TempDir temp;
    std::string dir, pack;
};

TEST_F(Packs, RoundTripsAcrossBlockBoundaries)
{
    const uint32_t B = 1000;
    for (const char* password : {"", "secret"}) {
        for (size_t size : {size_t(1), size_t(B - 1), size_t(B), size_t(B + 1), size_t(3 * B + 7)}) {
            TempDir::write(pack, "");
            const std::string data = sample(size, unsigned(size));
            ASSERT_TRUE(writePack({{"e", data}}, password, B)) << size;

            PackReader r;
            ASSERT_TRUE(r.openWithPassword(pack, password)) << size;
            ASSERT_EQ(r.entries().size(), 1u);
            const PackEntry& e = r.entries()[0];
            EXPECT_EQ(e.dataOffset, 0u); // the pack file was empty
            EXPECT_EQ(e.size, size);
            EXPECT_EQ(e.blockCount, (size + B - 1) / B);
            std::string out;
            EXPECT_TRUE(r.readEntry("e", out)) << size;
            EXPECT_EQ(out, data) << size << " '" << password << "'";

            // The last block, and one past it.
            ASSERT_TRUE(r.readBlock("e", out, e.blockCount));
            EXPECT_EQ(out, data.substr((e.blockCount - 1) * B));
            out = "old";
            EXPECT_FALSE(r.readBlock("e", out, e.blockCount + 1));
            EXPECT_TRUE(out.empty());
        }
    }
}

TEST_F(Packs, Ranges)
{
    const std::string data = sample(2500);
    ASSERT_TRUE(writePack({{"r", data}}, "", 1000));
    PackReader r;
    ASSERT_TRUE(r.open(pack));
    struct Case { uint32_t offset, length; bool ok; size_t got; } cases[] = {
        {990, 20, true, 20},    // across the first boundary
        {500, 1600, true, 1600}, // spans three blocks
        {0, 2500, true, 2500},  // the whole entry
        {2000, 900, false, 500}, // past the end: the rest, and false
        {3000, 10, false, 0},   // beyond the last byte
        {1000, 0, true, 0},
    };
    for (auto c : cases) {
        std::string out = "old";
        EXPECT_EQ(r.readRange("r", out, c.offset, c.length), c.ok) << c.offset;
        ASSERT_EQ(out.size(), c.got) << c.offset;
        EXPECT_EQ(out, data.substr(c.offset < data.size() ? c.offset : 0, c.got)) << c.offset;
    }
}

TEST_F(Packs, SecondWriteHidesTheFirstAndDuplicatesFindTheFirst)
{
    ASSERT_TRUE(writePack({{"old", "first"}}));
    ASSERT_TRUE(writePack({{"a", "one"}, {"b", "two"}, {"a", "three"}}));
    PackReader r;
    ASSERT_TRUE(r.open(pack));
    std::vector<std::string> names = {"junk"};
    r.listNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a"}));
    std::string out;
    EXPECT_FALSE(r.readEntry("old", out));
    EXPECT_TRUE(r.readEntry("a", out));
    EXPECT_EQ(out, "one");
    r.close();
    r.listNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(r.blockSize(), 1u);
}

TEST_F(Packs, ReadBlockArgumentChecksKeepTheOutput)
{
    ASSERT_TRUE(writePack({{"k", "data"}}));
    PackReader r;
    std::string out = "kept";
    EXPECT_FALSE(r.readBlock("k", out, 1)); // closed
    EXPECT_EQ(out, "kept");
    ASSERT_TRUE(r.open(pack));
    EXPECT_FALSE(r.readBlock("k", out, 0));
    EXPECT_FALSE(r.readBlock("", out, 1));
    EXPECT_FALSE(r.readBlock(std::string(114, 'k'), out, 1));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(r.readBlock("missing", out, 1));
    EXPECT_EQ(out, "");
    EXPECT_TRUE(r.readBlock(std::string("k\0tail", 6), out, 1)); // names end at a zero byte
    EXPECT_EQ(out, "data");
}

TEST_F(Packs, EncipheredPackNeedsItsPassword)
{
    ASSERT_TRUE(writePack({{"secret.txt", "hidden text"}}, "pw"));
    PackReader r;
    std::string out;
    ASSERT_TRUE(r.open(pack)); // names are readable...
    std::vector<std::string> names;
    r.listNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"secret.txt"});
    EXPECT_FALSE(r.readEntry("secret.txt", out)); // ...the data is not
    ASSERT_TRUE(r.openWithPassword(pack, "wrong"));
    EXPECT_FALSE(r.readEntry("secret.txt", out));
    ASSERT_TRUE(r.openWithPassword(pack, "pw"));
    EXPECT_TRUE(r.readEntry("secret.txt", out));
    EXPECT_EQ(out, "hidden text");
    // The plain text shows nowhere in the file.
    EXPECT_EQ(slurp(pack).find("hidden"), std::string::npos);
}

TEST_F(Packs, WriterRefusals)
{
    PackWriter w;
    EXPECT_EQ(w.blockSize(), 4000u);
    EXPECT_FALSE(w.add("a", "b")); // closed
    EXPECT_FALSE(w.open(dir + "/missing.bin"));
    ASSERT_TRUE(w.open(pack));
    w.setBlockSize(2000); // ignored while open
    EXPECT_EQ(w.blockSize(), 4000u);
    EXPECT_FALSE(w.writeQuiet()); // empty queue: false, stays open
    EXPECT_TRUE(w.add(std::string(113, 'n'), "x"));
    EXPECT_FALSE(w.add(std::string(114, 'n'), "x"));
    EXPECT_FALSE(w.add("", "x"));
    EXPECT_FALSE(w.add("n", ""));
    EXPECT_FALSE(w.add(std::string("a\0b", 3), "x"));
    // The entry count has 16 bits: the queue holds 65535 at most.
    for (int i = 1; i < 65535; ++i)
        ASSERT_TRUE(w.add("e", "x")) << i;
    EXPECT_FALSE(w.add("e", "x"));
    w.close();
    w.setBlockSize(999);
    EXPECT_EQ(w.blockSize(), 1000u);
    w.setBlockSize(60000);
    EXPECT_EQ(w.blockSize(), 50000u);
    EXPECT_EQ(PackWriter(1).blockSize(), 1000u);
    EXPECT_TRUE(slurp(pack).empty()); // nothing was written
}

TEST_F(Packs, LongestNameRoundTrips)
{
    const std::string name(113, 'N');
    ASSERT_TRUE(writePack({{name, "x"}}));
    PackReader r;
    ASSERT_TRUE(r.open(pack));
    std::string out;
    EXPECT_TRUE(r.readEntry(name, out));
    EXPECT_EQ(out, "x");
}

// A failed write reports the entry and leaves an earlier pack in the file readable.
TEST_F(Packs, FailedWriteLeavesTheFileAsItWas)
{
    ASSERT_TRUE(writePack({{"keep", "kept bytes"}}));
    const std::string before = slurp(pack);

    PackWriter w;
    ASSERT_TRUE(w.open(pack));
    ASSERT_TRUE(w.add("good", file("good", sample(9000))));
    ASSERT_TRUE(w.add("empty", file("empty", "")));
    ASSERT_TRUE(w.add("never", file("never", "x")));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(w.write());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("as \"good\"... \n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("as \"empty\"... Error !\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("never"), std::string::npos) << printed;

    EXPECT_EQ(slurp(pack), before);
    PackReader r;
    ASSERT_TRUE(r.open(pack));
    std::string out;
    EXPECT_TRUE(r.readEntry("keep", out));
    EXPECT_FALSE(w.writeQuiet()); // closed after the attempt
}

// Without memory for the whole entry, reads fail and say so, and the reader
// stays usable; a writer that cannot hold a source file stores nothing, and
// the pack already in its file still opens.
TEST_F(Packs, MemoryRunningShort)
{
    const std::string data = sample(9000);
    ASSERT_TRUE(writePack({{"keep", data}}));
    const std::string before = slurp(pack);
    PackReader r;
    ASSERT_TRUE(r.open(pack));
    std::string out = "old";
    {
        MemoryShort shortOf(8999);
        EXPECT_FALSE(r.readEntry("keep", out));
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(r.readRange("keep", out, 0, 9000));
        EXPECT_TRUE(r.readRange("keep", out, 100, 5000)) << "what fits is still read";

        PackWriter w;
        ASSERT_TRUE(w.open(pack));
        ASSERT_TRUE(w.add("small", file("small", "fits")));
        ASSERT_TRUE(w.add("big", file("big", sample(9000, 2))));
        EXPECT_FALSE(w.writeQuiet());
    }
    EXPECT_TRUE(slurp(pack) == before) << "the pack was not cut back";
    {
        // Small files, but no room for the index of all three.
        MemoryShort shortOf(300);
        PackWriter w;
        ASSERT_TRUE(w.open(pack));
        for (const char* name : {"a", "b", "c"})
            ASSERT_TRUE(w.add(name, file(name, name)));
        EXPECT_FALSE(w.writeQuiet());
    }
    EXPECT_TRUE(slurp(pack) == before) << "the pack was not cut back";
    ASSERT_TRUE(r.open(pack));
    EXPECT_TRUE(r.readEntry("keep", out));
    EXPECT_EQ(out, data);
}

// The writer stores no entry the reader would refuse to gather. Sparse files
// stand for the large sources: nothing of them is read.
TEST_F(Packs, WriterRefusesWhatTheReaderWouldNotRead)
{
    ASSERT_TRUE(writePack({{"keep", "kept bytes"}}));
    const std::string before = slurp(pack);
    const std::string largest = file("largest", ""), tooLarge = file("too-large", "");
    std::filesystem::resize_file(largest, PackFormat::kMaxEntryBytes);
    std::filesystem::resize_file(tooLarge, PackFormat::kMaxEntryBytes + 1);

    PackWriter w(50000);
    ASSERT_TRUE(w.open(pack));
    EXPECT_TRUE(w.add("largest", largest));
    ASSERT_FALSE(w.add("too large", tooLarge));
    w.close();

    // A source that grows past the limit after it was queued is refused unread.
    const std::string grows = file("grows", "small");
    ASSERT_TRUE(w.open(pack));
    ASSERT_TRUE(w.add("grows", grows));
    std::filesystem::resize_file(grows, PackFormat::kMaxEntryBytes + 1);
    EXPECT_FALSE(w.writeQuiet());
    EXPECT_TRUE(slurp(pack) == before) << "the pack was not cut back";
}

TEST_F(Packs, IncompressibleBlocksOfTheLargestSize)
{
    // Noise grows under zlib; the compress buffer must allow for it at every block size.
    const std::string data = noise(120000);
    for (const char* password : {"", "pw"}) {
        TempDir::write(pack, "");
        ASSERT_TRUE(writePack({{"n", data}}, password, 50000)) << password;
        PackReader r;
        ASSERT_TRUE(r.openWithPassword(pack, password));
        std::string out;
        EXPECT_TRUE(r.readEntry("n", out));
        EXPECT_EQ(out, data);
    }
}

TEST_F(Packs, DamagedPacksAreRefused)
{
    ASSERT_TRUE(writePack({{"a", sample(2500)}, {"b", sample(100)}}, "", 1000));
    const std::string good = slurp(pack);
    const size_t indexAt = good.size() - 6 - 2 * 128;
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    std::string encipheredPack;
    {
        TempDir::write(pack, "");
        ASSERT_TRUE(writePack({{"a", sample(2500)}}, "pw", 1000));
        encipheredPack = slurp(pack);
    }

    struct Case { const char* what; std::string bytes; bool opens; const char* password; } cases[] = {
        {"empty file", "", false, ""},
        {"six bytes", "78\x00\x01\x03\xE8", false, ""},
        {"short file", good.substr(good.size() - 200), false, ""},
        {"bad trailer", with(good.size() - 6, "79"), false, ""},
        {"zero entries", with(good.size() - 4, std::string(2, '\0')), false, ""},
        {"count beyond the file", with(good.size() - 4, "\xFF\xFF"), false, ""},
        {"block size 999", with(good.size() - 2, "\x03\xE7"), false, ""},
        {"block size 50001", with(good.size() - 2, "\xC3\x51"), false, ""},
        {"data offset past the end", with(indexAt + 114, "\x7F\xFF\xFF\xF0"), true, ""},
        {"size table past the end", with(indexAt + 124, "\xFF\xFF\xFF\x00"), true, ""},
        {"huge block count", with(indexAt + 122, "\xFF\xFF"), true, ""},
        {"corrupt zlib", with(10, "\x55\xAA\x55\xAA"), true, ""},
        {"zeroed data", with(0, std::string(500, '\0')), true, ""},
        {"enciphered, no password", encipheredPack, true, ""},
        {"enciphered, wrong password", encipheredPack, true, "nope"},
    };
    for (const auto& c : cases) {
        TempDir::write(pack, c.bytes);
        PackReader r;
        EXPECT_EQ(r.openWithPassword(pack, c.password), c.opens) << c.what;
        if (!c.opens) {
            EXPECT_EQ(r.blockSize(), 1u) << c.what;
            EXPECT_TRUE(r.entries().empty()) << c.what;
            continue;
        }
        std::string out = "old";
        EXPECT_FALSE(r.readEntry("a", out)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_FALSE(r.readRange("a", out, 10, 20)) << c.what;
    }
}

// One damaged place in a pack of three blocks: an entry read is whole or it
// fails, never the blocks before the damage passed off as the entry; a range
// is true only when every block it covers was read.
TEST_F(Packs, DamageAnywhereFailsTheWholeEntry)
{
    const uint32_t B = 1000;
    const std::string data = sample(2500);
    ASSERT_TRUE(writePack({{"e", data}}, "", B));
    const std::string good = slurp(pack);
    PackReader probe;
    ASSERT_TRUE(probe.open(pack));
    const PackEntry e = probe.entries()[0];
    ASSERT_EQ(e.blockCount, 3u);
    size_t blockAt[3] = {e.dataOffset};
    for (int k = 1; k < 3; ++k)
        blockAt[k] = blockAt[k - 1] + PackFormat::getBe16(reinterpret_cast<const uint8_t*>(good.data())
                                                          + e.sizeTableOffset + 2 * (k - 1));
    const size_t indexAt = good.size() - 6 - 128;
    auto flipped = [&](size_t at) {
        std::string s = good;
        s[at] = char(~s[at]);
        return s;
    };
    auto with = [&](size_t at, std::string bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };

    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        bool blockReads[3]; // whether each block, and a range over it alone, still reads
    } cases[] = {
        {"first block", flipped(blockAt[0] + 20), true, {false, true, true}},
        {"middle block", flipped(blockAt[1] + 20), true, {true, false, true}},
        {"last block", flipped(blockAt[2] + 20), true, {true, true, false}},
        {"middle block's zlib header", flipped(blockAt[1]), true, {true, false, true}},
        // A size table that no longer fits the entry (a length zeroed, a count
        // above what the size needs): no block of the entry is trusted.
        {"size table: middle block stored as 0", with(e.sizeTableOffset + 2, std::string(2, '\0')), true,
         {false, false, false}},
        {"index: one block more than stored", with(indexAt + 122, std::string("\x00\x04", 2)), true,
         {false, false, false}},
        {"index: data offset moved", with(indexAt + 114, std::string("\x00\x00\x00\x07", 4)), true, {false, false, false}},
        {"trailer", with(good.size() - 6, "79"), false, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::write(pack, c.bytes);
        PackReader r;
        ASSERT_EQ(r.open(pack), c.opens);
        expectReads(r, "e", data, 0, c.blockReads, B);
    }
}

// Each way an entry's numbers can fail the file's layout, one at a time: the
// stored lengths must add up to the size table's offset (less only when the
// count was lowered: it reads fewer blocks), the table must lie before the
// index, each block must be whole to its last stored byte and inflate to its
// share of the entry's size. Entry "b" follows "a", whose blocks of noise store
// at the same lengths, so a reader taking any of these on trust would return
// "a"'s bytes or a stream with bytes after it as "b"'s.
TEST_F(Packs, LayoutsThatDoNotAddUpAreRefused)
{
    const uint32_t B = 1000;
    const std::string a = noise(2500, 1), b = noise(2500, 2), hidden = sample(2500);
    ASSERT_TRUE(writePack({{"a", a}, {"b", b}}, "", B));
    const EditedPack plain(slurp(pack));
    for (uint32_t k = 0; k < 3; ++k)
        ASSERT_EQ(plain.stored(0, k), plain.stored(1, k));
    TempDir::write(pack, "");
    ASSERT_TRUE(writePack({{"c", hidden}}, "pw", B));
    const EditedPack enciphered(slurp(pack));

    auto edit = [](EditedPack edited, auto change) {
        change(edited);
        return edited.file();
    };
    // Without extra bytes, storedWith makes what the writer stored.
    ASSERT_EQ(storedWith(b.substr(0, B), "", ""), plain.body.substr(plain.blockAt(1, 0), plain.stored(1, 0)));
    ASSERT_EQ(storedWith(hidden.substr(0, B), "pw", ""), enciphered.body.substr(0, enciphered.stored(0, 0)));

    struct Case {
        const char* what;
        std::string bytes;
        size_t entryBytes; // what readEntry gives; 0: refused
        bool blocks[3];
    } cases[] = {
        {"as written", plain.file(), 2500, {true, true, true}},
        {"data offset at the entry before",
         edit(plain, [](auto& p) { p.records[1].dataOffset = p.records[0].dataOffset; }), 0, {false, false, false}},
        {"last stored length one past the size table",
         edit(plain, [](auto& p) { p.setStored(1, 2, p.stored(1, 2) + 1); }), 0, {false, false, false}},
        {"a byte between the last block and the size table",
         edit(plain, [](auto& p) { p.splice(p.records[1].sizeTableOffset, 0, "x"); }), 0, {false, false, false}},
        {"size table running into the index",
         edit(plain,
              [](auto& p) {
                  // The table's last byte is dropped: the index's first byte,
                  // the scrambled first letter of "a"'s name, stands in for it.
                  const uint32_t last = p.stored(1, 2);
                  p.body.pop_back();
                  p.records[0].name = std::string(1, char((last & 0xFF) - PackFormat::kScrambleFirst));
              }),
         0, {false, false, false}},
        {"block 1 longer than its zlib stream",
         edit(plain, [&](auto& p) { p.replaceBlock(1, 0, storedWith(b.substr(0, B), "", "x")); }), 0,
         {false, true, true}},
        {"one stored length moved into the next",
         edit(plain,
              [](auto& p) {
                  p.setStored(1, 0, p.stored(1, 0) - 1);
                  p.setStored(1, 1, p.stored(1, 1) + 1);
              }),
         0, {false, false, true}},
        {"block 1 inflating to a byte more than the block size",
         edit(plain, [&](auto& p) { p.replaceBlock(1, 0, storedWith(b.substr(0, B) + "x", "", "")); }), 0,
         {false, true, true}},
        {"last block inflating to a byte less than the size says",
         edit(plain, [&](auto& p) { p.replaceBlock(1, 2, storedWith(b.substr(2 * B, 499), "", "")); }), 0,
         {true, true, false}},
        {"uncompressed size a byte short", edit(plain, [](auto& p) { p.records[1].size = 2499; }), 0,
         {true, true, false}},
        {"uncompressed size needing a block more", edit(plain, [](auto& p) { p.records[1].size = 3001; }), 0,
         {false, false, false}},
        {"block size in the trailer changed", edit(plain, [](auto& p) { p.blockSize = B ^ 16; }), 0,
         {false, false, false}},
        {"a lowered count reads fewer blocks", edit(plain, [](auto& p) { p.records[1].blockCount = 2; }), 2000,
         {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir::write(pack, c.bytes);
        PackReader r;
        ASSERT_TRUE(r.open(pack));
        expectReads(r, "b", b, c.entryBytes, c.blocks, B);
    }

    // Enciphered blocks: the cipher text as long as its length prefix says,
    // the zlib stream ending at the closing framing byte.
    struct CipherCase {
        const char* what;
        std::string bytes;
        bool blocks[3];
    } cipherCases[] = {
        {"as written", enciphered.file(), {true, true, true}},
        {"block 1's cipher text a block longer than it says",
         edit(enciphered,
              [&](auto& p) {
                  p.replaceBlock(0, 0, storedWith(hidden.substr(0, B), "pw", "", std::string(16, 'z')));
              }),
         {false, true, true}},
        {"block 1's zlib stream followed by a byte inside the framing",
         edit(enciphered, [&](auto& p) { p.replaceBlock(0, 0, storedWith(hidden.substr(0, B), "pw", "x")); }),
         {false, true, true}},
    };
    for (const auto& cc : cipherCases) {
        SCOPED_TRACE(cc.what);
        TempDir::write(pack, cc.bytes);
        PackReader r;
        ASSERT_TRUE(r.openWithPassword(pack, "pw"));
        const bool whole = cc.blocks[0] && cc.blocks[1] && cc.blocks[2];
        expectReads(r, "c", hidden, whole ? hidden.size() : 0, cc.blocks, B);
    }
}

// A crafted pack whose small blocks each inflate to a whole block of 50,000
// bytes, more than the largest entry in all: each block reads, but readEntry
// refuses the entry before gathering hundreds of megabytes.
TEST_F(Packs, EntrySizeIsCapped)
{
    const uint32_t B = 50000;
    std::string block;
    ASSERT_TRUE(PackFormat::packBlock(std::string(B, '\0'), "", block));
    ASSERT_LE(block.size(), 200u);
    const uint32_t blocks = uint32_t(PackFormat::kMaxEntryBytes / B + 2);
    std::string bytes, table;
    for (uint32_t k = 0; k < blocks; ++k) {
        bytes += block;
        table += char(block.size() >> 8);
        table += char(block.size() & 0xFF);
    }
    const uint32_t tableOffset = uint32_t(bytes.size());
    bytes += table;
    uint8_t record[PackFormat::kRecordSize];
    PackFormat::encodeRecord({"bomb", 0, blocks * B, blocks, tableOffset}, record);
    bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    bytes += std::string("78\x00\x01\xC3\x50", 6); // one entry, blocks of 50000
    TempDir::write(pack, bytes);

    PackReader r;
    ASSERT_TRUE(r.open(pack));
    std::string out;
    EXPECT_TRUE(r.readBlock("bomb", out, blocks)); // each block alone is within the rules
    EXPECT_EQ(out.size(), B);
    EXPECT_FALSE(r.readEntry("bomb", out));
    EXPECT_TRUE(out.empty());
}

TEST_F(Packs, ScrambleAndRecordsRoundTrip)
{
    std::string bytes = sample(100);
    const std::string original = bytes;
    PackFormat::scramble(bytes.data(), bytes.size());
    EXPECT_NE(bytes, original);
    PackFormat::unscramble(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, original);

    uint8_t record[PackFormat::kRecordSize];
    PackFormat::encodeRecord({"name.png", 0x01020304, 77, 3, 0xA0B0C0D0}, record);
    EXPECT_EQ(record[114], 0x01);
    EXPECT_EQ(record[127], 0xD0);
    PackFormat::Record r = PackFormat::decodeRecord(record);
    EXPECT_EQ(r.name, "name.png");
    EXPECT_EQ(r.dataOffset, 0x01020304u);
    EXPECT_EQ(r.size, 77u);
    EXPECT_EQ(r.blockCount, 3u);
    EXPECT_EQ(r.sizeTableOffset, 0xA0B0C0D0u);
}

TEST_F(Packs, ReopeningSwitchesPacks)
{
    ASSERT_TRUE(writePack({{"x", "first pack"}}, "", 1000));
    const std::string second = dir + "/second.bin";
    TempDir::write(second, "");
    {
        PackWriter w(20000);
        ASSERT_TRUE(w.open(second));
        ASSERT_TRUE(w.add("x", file("s", "second pack")));
        ASSERT_TRUE(w.writeQuiet());
    }
    PackReader r;
    std::string out;
    ASSERT_TRUE(r.open(pack));
    ASSERT_TRUE(r.readEntry("x", out));
    ASSERT_TRUE(r.open(second));
    EXPECT_EQ(r.blockSize(), 20000u);
    ASSERT_TRUE(r.readEntry("x", out));
    EXPECT_EQ(out, "second pack");
    EXPECT_FALSE(r.open(dir + "/missing"));
    EXPECT_FALSE(r.isOpen());
}

} // namespace
