// Whole-buffer zlib compression, the uncompression cap, and the exact uncompression.
#include "engine/core/strings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/memory_short.h"

#include <random>

namespace {

// A zlib stream of n zero bytes, made with zlib directly.
std::string zerosStream(size_t n)
{
    std::string plain(n, '\0');
    uLongf len = compressBound(uLong(n));
    std::string out(len, '\0');
    ::compress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(plain.data()), uLong(n));
    out.resize(len);
    return out;
}

std::string noise(size_t n)
{
    std::mt19937 rng(42);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(rng());
    return s;
}

TEST(Compression, RoundTrips)
{
    for (const std::string& plain : {std::string(1000, '\0'), noise(1), noise(16 * 1024), noise(200000)}) {
        std::string packed, back;
        ASSERT_TRUE(Strings::compress(plain, packed)) << plain.size();
        ASSERT_TRUE(Strings::uncompress(packed, back));
        EXPECT_EQ(back, plain);
        std::string text = plain;
        ASSERT_TRUE(Strings::compressInPlace(text));
        EXPECT_EQ(text, packed);
        ASSERT_TRUE(Strings::uncompressInPlace(text));
        EXPECT_EQ(text.size(), plain.size());
    }
}

TEST(Compression, UncompressCap)
{
    struct Case { std::string in; bool ok; size_t size; } cases[] = {
        {zerosStream(500000), true, 500000},
        {zerosStream(500001), false, 0},
        {zerosStream(0), true, 0},
        {"not a zlib stream", false, 0},
        {zerosStream(1000).substr(0, 6), false, 0}, // cut short
        {"", false, 0},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(Strings::uncompress(c.in, out), c.ok) << c.size;
        EXPECT_EQ(out.size(), c.size);
        std::string text = c.in;
        EXPECT_EQ(Strings::uncompressInPlace(text), c.ok);
        EXPECT_EQ(text.size(), c.size);
    }
}

// The exact form takes a stream only when it ends with its bytes and gives
// exactly the size asked for: no bytes after it, none missing, no more or
// fewer inflated.
TEST(Compression, UncompressExactly)
{
    const std::string stream = zerosStream(1000);
    struct Case { const char* what; std::string in; size_t size; bool ok; } cases[] = {
        {"whole stream, its size", stream, 1000, true},
        {"a byte after the stream", stream + "x", 1000, false},
        {"stream cut by a byte", stream.substr(0, stream.size() - 1), 1000, false},
        {"one byte less asked for", stream, 999, false},
        {"one byte more asked for", stream, 1001, false},
        {"nothing asked for", zerosStream(0), 0, false},
        {"not a zlib stream", "not a zlib stream", 17, false},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(Strings::uncompressExactly(c.in.data(), c.in.size(), c.size, out), c.ok) << c.what;
        EXPECT_EQ(out, c.ok ? std::string(c.size, '\0') : "stale") << c.what;
    }
    std::string out = "stale";
    MemoryShort shortOf(999);
    EXPECT_FALSE(Strings::uncompressExactly(stream.data(), stream.size(), 1000, out));
    EXPECT_EQ(out, "stale");
}

// Without memory for the result, both directions say false, empty their
// output and leave a separate input alone; with it, they work as before.
TEST(Compression, MemoryRunningShort)
{
    const std::string plain = noise(16 * 1024);
    std::string packed;
    ASSERT_TRUE(Strings::compress(plain, packed));
    const std::string inflates = zerosStream(100000);
    struct Case {
        const char* what;
        bool (*call)(const std::string&, std::string&);
        const std::string& in;
    } cases[] = {
        {"compress", Strings::compress, plain},
        {"uncompress", Strings::uncompress, inflates},
    };
    for (const Case& c : cases) {
        const std::string before = c.in;
        std::string out = "stale";
        {
            MemoryShort shortOf(1000);
            EXPECT_FALSE(c.call(c.in, out)) << c.what;
            EXPECT_TRUE(out.empty()) << c.what;
            EXPECT_EQ(c.in, before) << c.what;
        }
        EXPECT_TRUE(c.call(c.in, out)) << c.what;
        EXPECT_GT(out.size(), 1000u) << c.what;
    }
    std::string text = packed;
    {
        MemoryShort shortOf(1000);
        EXPECT_FALSE(Strings::uncompressInPlace(text));
        EXPECT_TRUE(text.empty());
    }
}

} // namespace
