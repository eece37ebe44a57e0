// Byte-string functions: base64, hex, replace, split, case, accents, escapes, chunks.
#include "engine/core/strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using Pieces = std::vector<std::string>;

TEST(Base64, EncodesWithPadding)
{
    // One, two and three input bytes give two, one and no '=' characters. Bytes with the high bit
    // set and NUL must encode like any other.
    struct Case { std::string in, out; } cases[] = {
        {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
        {std::string("\0\xFF\x80", 3), "AP+A"},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_TRUE(Strings::base64Encode(c.in, out));
        EXPECT_EQ(out, c.out);
        std::string text = c.in;
        EXPECT_TRUE(Strings::base64EncodeInPlace(text));
        EXPECT_EQ(text, c.out);
    }
    // Empty input returns false and clears the output rather than leaving "stale".
    std::string out = "stale";
    EXPECT_FALSE(Strings::base64Encode("", out));
    EXPECT_EQ(out, "");
}

TEST(Base64, DecodesLeniently)
{
    // Decoding accepts missing padding and a trailing partial group, but any character outside the
    // alphabet before the first '=' (space, newline, '-', a high byte) fails. Empty input also
    // fails.
    struct Case { std::string in; bool ok; std::string out; } cases[] = {
        {"Zm9v", true, "foo"},
        {"Zm8", true, "fo"},
        {"Zm8=", true, "fo"},
        {"Zg", true, "f"},
        {"Zh", true, "f"},            // spare low bits ignored
        {"Z", true, ""},              // a lone last character gives nothing
        {"=abc", true, ""},
        {"Zm9v=!!", true, "foo"},     // anything after the first '=' is ignored
        {"Zm9vYmFy", true, "foobar"},
        {"AP+A", true, std::string("\0\xFF\x80", 3)},
        {"Zm 9v", false, ""},
        {"Zm9v\n", false, ""},
        {"Zm-v", false, ""},
        {"Zm\xE9v", false, ""},
        {"", false, ""},
    };
    // The copying form and the in-place form must agree, and on failure both leave an empty
    // string.
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(Strings::base64Decode(c.in, out), c.ok) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
        std::string text = c.in;
        EXPECT_EQ(Strings::base64DecodeInPlace(text), c.ok) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(Base64, RoundTripsEveryByte)
{
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    // Stepping by 37 gives lengths 1, 38, 75 and so on, whose remainders mod 3 cycle through 1, 2
    // and 0, so every padding case is round-tripped. Each encoding is a multiple of four
    // characters.
    for (size_t n = 1; n < all.size(); n += 37) {
        std::string enc, dec;
        ASSERT_TRUE(Strings::base64Encode(all.substr(0, n), enc));
        EXPECT_EQ(enc.size() % 4, 0u);
        ASSERT_TRUE(Strings::base64Decode(enc, dec));
        EXPECT_EQ(dec, all.substr(0, n));
    }
}

TEST(Base64, U32)
{
    std::string out;
    // The four bytes are encoded high byte first: 1 becomes 00 00 00 01, which is "AAAAAQ==".
    Strings::u32ToBase64(1, out);
    EXPECT_EQ(out, "AAAAAQ==");
    EXPECT_EQ(Strings::base64ToU32("AAAAAQ=="), 1u);
    Strings::u32ToBase64(0xDEADBEEF, out);
    EXPECT_EQ(Strings::base64ToU32(out), 0xDEADBEEFu);
    // Decoding must give exactly four bytes; three bytes or a bad character gives 0.
    EXPECT_EQ(Strings::base64ToU32("AAAA"), 0u);      // 3 bytes
    EXPECT_EQ(Strings::base64ToU32("AA AAQ=="), 0u);  // bad character
    EXPECT_EQ(std::string(Strings::base64Alphabet()).size(), 64u);
    // '=' is padding, not part of the alphabet.
    EXPECT_TRUE(Strings::isBase64Char('+'));
    EXPECT_FALSE(Strings::isBase64Char('='));
    EXPECT_FALSE(Strings::isBase64Char(0xC9));
}

TEST(Hex, ParseAndEncode)
{
    // Only the first eight characters are read, in either case. Fewer than eight gives 0. Within
    // the eight, a non-hex character counts as 0, as "1x000000" shows.
    struct Case { std::string in; uint32_t v; } cases[] = {
        {"0000001f", 31}, {"0000001F", 31}, {"ffffffffZZ", 4294967295u}, {"12 4", 0},
        {"1234567", 0}, {"1x000000", 0x10000000}, {"DEADbeef", 0xDEADBEEF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strings::parseHex32(c.in), c.v) << c.in;

    std::string out = "stale";
    // Each byte becomes two uppercase digits. Empty input returns false and clears the output.
    EXPECT_TRUE(Strings::hexEncode(std::string("\x00\xAB\xFF", 3), out));
    EXPECT_EQ(out, "00ABFF");
    EXPECT_FALSE(Strings::hexEncode("", out));
    EXPECT_EQ(out, "");
    std::string text = "\x01z";
    EXPECT_TRUE(Strings::hexEncodeInPlace(text));
    EXPECT_EQ(text, "017A");
}

TEST(ReplaceAll, NeverRescansInsertedText)
{
    // Scanning continues after each inserted text: "aaa" with a→aa gives six a's rather than
    // looping, and "aaaa" with aa→b matches two pairs that do not overlap. Embedded NUL bytes are
    // matched.
    struct Case { std::string text, what, with, out; } cases[] = {
        {"a==b", "=", "\\equal", "a\\equal\\equalb"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abcabc", "bc", "", "aa"},
        {"xyz", "q", "r", "xyz"},
        {std::string("a\0b", 3), std::string("\0", 1), "-", "a-b"},
        {"aaaa", "aa", "b", "bb"},
        {"abc", "", "x", "abc"},    // an empty search text changes nothing
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        Strings::replaceAll(c.text, c.what, c.with, out);
        EXPECT_EQ(out, c.out) << c.text;
        std::string text = c.text;
        Strings::replaceAll(text, c.what, c.with);
        EXPECT_EQ(text, c.out) << c.text;
    }
}

TEST(Split, Pieces)
{
    // Empty pieces at the start or between delimiters are kept, but one trailing empty piece is
    // dropped: "a," gives {"a"} and "," gives {""}. "a:::b" matches the first "::", leaving ":b".
    // An empty delimiter splits into single bytes, NUL included.
    struct Case { std::string text, delim; Pieces pieces; } cases[] = {
        {"a,b", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {",a", ",", {"", "a"}},
        {"a,", ",", {"a"}},
        {",", ",", {""}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {"a::b::", "::", {"a", "b"}},
        {"a:::b", "::", {"a", ":b"}},
        {"ab", "", {"a", "b"}},
        {std::string("a\0", 2), "", {"a", ""}},
    };
    for (const auto& c : cases) {
        // The vector starts non-empty to show that split replaces its contents.
        Pieces pieces = {"stale"};
        Strings::split(c.text, c.delim, pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
}

TEST(Case, OnlyAsciiLettersChange)
{
    // Only ASCII letters change case; the high bytes stay as they are.
    std::string t = "abc XyZ 09 \xDF\xE9";
    Strings::toUpper(t);
    EXPECT_EQ(t, "ABC XYZ 09 \xDF\xE9");
    Strings::toLower(t);
    EXPECT_EQ(t, "abc xyz 09 \xDF\xE9");
}

TEST(FoldAccents, Table)
{
    struct Case { unsigned first, last; char letter; } cases[] = {
        {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
        {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'},
        {0xE0, 0xE5, 'a'}, {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'},
        {0xF1, 0xF1, 'n'}, {0xF2, 0xF6, 'o'}, {0xF9, 0xFC, 'u'}, {0xFD, 0xFD, 'y'},
    };
    // Each byte in a listed range must become its letter and every other byte must stay. The
    // ranges hold 26 bytes in each half of the table, so 52 bytes change.
    int folded = 0;
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    std::string text = all;
    Strings::foldAccents(text);
    for (int b = 0; b < 256; ++b) {
        char expected = char(b);
        for (const auto& c : cases)
            if (unsigned(b) >= c.first && unsigned(b) <= c.last)
                expected = c.letter;
        EXPECT_EQ(text[b], expected) << b;
        folded += text[b] != all[b];
    }
    EXPECT_EQ(folded, 52);
}

TEST(Escapes, WordsAndTheirOrder)
{
    // = becomes \equal, ; \coma, * \star, # \diese, and a backslash is doubled. \r and \n each
    // become \n, so "\r\n" gives two of them.
    struct Case { std::string plain, escaped; } cases[] = {
        {"x=y", "x\\equaly"},
        {"1;2", "1\\coma2"},
        {"a*b#c", "a\\starb\\diesec"},
        {"\\", "\\\\"},
        {"l1\r\nl2", "l1\\n\\nl2"},
    };
    for (const auto& c : cases) {
        std::string out;
        Strings::escape(c.plain, out);
        EXPECT_EQ(out, c.escaped) << c.plain;
        std::string text = c.plain;
        Strings::escape(text);
        EXPECT_EQ(text, c.escaped);
    }
    std::string out;
    // unescape maps each escape word back to its character and halves doubled backslashes.
    Strings::unescape("x\\equaly\\coma\\star\\diese\\\\", out);
    EXPECT_EQ(out, "x=y;*#\\");
    Strings::unescape("\\\\n", out); // escape words are found before '\\' is halved
    EXPECT_EQ(out, "\\\n");
    std::string text = "a\\nb";
    Strings::unescape(text);
    EXPECT_EQ(text, "a\nb");
}

TEST(ReadChunk, ReadsAFileInPieces)
{
    // The process id in the file name keeps parallel runs from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("chunks_" + std::to_string(::getpid()));
    std::string data(25000, '\0');
    // i*7 narrowed to char cycles through byte values, NUL included, so the chunks must carry
    // binary data.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);

    f = std::fopen(path.c_str(), "rb");
    uint32_t size = 0;
    std::string chunk, all;
    std::vector<size_t> sizes;
    // Each call reads up to 10000 bytes: 25000 gives 10000, 10000 and 5000, then false with chunk
    // emptied. size adds up the bytes read, so it is reset to 0 before each file.
    while (Strings::readChunk(f, chunk, size)) {
        sizes.push_back(chunk.size());
        all += chunk;
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{10000, 10000, 5000}));
    EXPECT_EQ(size, 25000u);
    EXPECT_EQ(all, data);
    EXPECT_EQ(chunk, "");
    std::fclose(f);

    f = std::fopen(path.c_str(), "wb"); // now empty
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    size = 0;
    // An empty file returns false on the first call.
    EXPECT_FALSE(Strings::readChunk(f, chunk, size));
    std::fclose(f);
    std::filesystem::remove(path);

    chunk = "kept";
    // A null file returns false and leaves chunk as it was.
    EXPECT_FALSE(Strings::readChunk(nullptr, chunk, size));
    EXPECT_EQ(chunk, "kept");
}

} // namespace
