// Checksums and digests against the published test vectors, and streaming
// in uneven chunks against the one-call form.
#include "engine/data/hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

std::string md5(const std::string& s)
{
    std::string t = s;
    // `md5Hex` replaces its argument with the digest text. The marker makes a refusal show up
    // distinctly in a failed comparison.
    return Hash::md5Hex(t) ? t : "<false>";
}

std::string sha256(const std::string& s)
{
    // The output starts as "junk". A result of "" therefore proves the call cleared it rather than
    // leaving it alone.
    std::string out = "junk";
    Hash::sha256Hex(s, out);
    return out;
}

std::string sha512(const std::string& s)
{
    std::string out = "junk";
    Hash::sha512Hex(s, out);
    return out;
}

// 1000 bytes that cross several block boundaries; digests checked with an independent tool.
std::string patternBytes()
{
    // 1000 bytes are 15 blocks of 64 plus 40 bytes for MD5 and SHA-256, and 7 blocks of 128 plus
    // 104 for SHA-512, so every digest has a partial last block.
    std::string b(1000, '\0');
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = char((i * 31 + 7) & 0xFF);
    return b;
}

TEST(Hash, PublishedVectors)
{
    EXPECT_EQ(md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(md5("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
    EXPECT_EQ(md5("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
              "57EDF4A22BE3C955AC49DA2E2107B67A");
    EXPECT_EQ(Hash::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(sha256("abc"), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1");
    EXPECT_EQ(sha512("abc"),
              "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A"
              "2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F");
    EXPECT_EQ(sha512("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                     "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
              "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018"
              "501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909");
}

TEST(Hash, LongerInputAndZeroBytes)
{
    std::string b = patternBytes();
    EXPECT_EQ(md5(b), "2B1E78D5765DE9E10495A01412A1CF22");
    EXPECT_EQ(sha256(b), "5097E7D587352F5097062AE679F37BDA5802D9F875ABA14C8CB4D1A188ADA179");
    EXPECT_EQ(sha512(b),
              "B41D42E106ECA6BF57123566B7ED1550C37D33AF23AFBFA8E302DFD44C988B30"
              "03A26B4140EF42F535E66EA424E7C4A31616307269E6D520A6508F726DA23D0A");
    EXPECT_EQ(Hash::crc32(b), 0x8902161Eu);
    // The embedded zero byte must be hashed, so the length is given explicitly instead of being
    // read as a C string.
    EXPECT_EQ(md5(std::string("a\0b", 3)), "70350F6027BCE3713F6B76473084309B");
}

TEST(Hash, EmptyInputAndShortForm)
{
    std::string t;
    // The text form refuses empty input and leaves the string empty.
    EXPECT_FALSE(Hash::md5Hex(t));
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(Hash::crc32(""), 0u);
    EXPECT_EQ(sha256(""), "");
    EXPECT_EQ(sha512(""), "");

    t = "abc";
    // With the second argument true, only the first 16 of the 32 hex digits are kept.
    EXPECT_TRUE(Hash::md5Hex(t, true));
    EXPECT_EQ(t, "900150983CD24FB0");
    std::string out = "old";
    EXPECT_TRUE(Hash::md5HexCopy("abc", out));
    EXPECT_EQ(out, "900150983CD24FB0D6963F7D28E17F72");
    // On refusal the copy form clears its output too, so "abc"'s digest from the previous call
    // does not survive.
    EXPECT_FALSE(Hash::md5HexCopy("", out));
    EXPECT_EQ(out, "");
}

// The streaming contexts digest the empty message too (only the text forms refuse it).
TEST(Hash, StreamingEmptyMessage)
{
    // The buffer is 64 bytes so that it holds the largest digest, SHA-512's.
    uint8_t d[64];
    Md5 m;
    m.init();
    // A zero-length update must add nothing. The pointer's byte is never read into the digest.
    m.update("x", 0);
    m.final(d);
    EXPECT_EQ(d[0], 0xD4);
    EXPECT_EQ(d[15], 0x7E);
    Sha256 s;
    s.init();
    s.final(d);
    EXPECT_EQ(d[0], 0xE3);
    EXPECT_EQ(d[31], 0x55);
    Sha512 s5;
    s5.init();
    s5.final(d);
    EXPECT_EQ(d[0], 0xCF);
    EXPECT_EQ(d[63], 0x3E);
}

TEST(Hash, StreamingInUnevenChunksEqualsOneCall)
{
    const std::string b = patternBytes();
    uint8_t one[4][64], part[4][64];
    {
        Md5 m;
        m.init();
        m.update(b.data(), int64_t(b.size()));
        m.final(one[0]);
        Sha256 s;
        s.init();
        s.update(b.data(), int64_t(b.size()));
        s.final(one[1]);
        Sha512 s5;
        s5.init();
        s5.update(b.data(), b.size());
        s5.final(one[2]);
    }
    // The sizes sit at both sides of the 64-byte and 128-byte block sizes. 999 leaves a one-byte
    // last chunk.
    for (size_t chunk : {1, 3, 7, 55, 63, 64, 65, 111, 127, 128, 129, 999}) {
        Md5 m;
        Sha256 s;
        Sha512 s5;
        Crc32 c;
        m.init();
        s.init();
        s5.init();
        c.init();
        for (size_t at = 0; at < b.size(); at += chunk) {
            // The last chunk is cut to what remains. With a chunk size of 7, the last of the 143
            // chunks holds 6 bytes.
            size_t n = std::min(chunk, b.size() - at);
            m.update(b.data() + at, int64_t(n));
            s.update(b.data() + at, int64_t(n));
            s5.update(b.data() + at, n);
            c.update(b.data() + at, n);
        }
        m.final(part[0]);
        s.final(part[1]);
        s5.final(part[2]);
        EXPECT_EQ(std::memcmp(one[0], part[0], 16), 0) << chunk;
        EXPECT_EQ(std::memcmp(one[1], part[1], 32), 0) << chunk;
        EXPECT_EQ(std::memcmp(one[2], part[2], 64), 0) << chunk;
        // `Crc32` streamed in any chunking must match the one-call value checked in
        // LongerInputAndZeroBytes.
        EXPECT_EQ(c.final(), 0x8902161Eu) << chunk;
    }
}

// Every length from 0 to 300, read from an odd address, so that each partial
// block, block boundary and tail of the fast paths is crossed: the results of
// all prefixes are joined and hashed once more. Values from an independent tool.
TEST(Hash, EveryLengthFromAnOddAddress)
{
    const std::string b = patternBytes();
    // Starting one byte in puts every read at an odd address. 300 bytes from there still fit in
    // the 1000.
    const char* from = b.data() + 1;
    std::string sums256, sums512, crcs;
    for (size_t n = 0; n <= 300; ++n) {
        uint8_t d[64];
        Sha256 s;
        s.init();
        s.update(from, int64_t(n));
        s.final(d);
        sums256.append(reinterpret_cast<const char*>(d), 32);
        Sha512 s5;
        s5.init();
        s5.update(from, n);
        s5.final(d);
        sums512.append(reinterpret_cast<const char*>(d), 64);
        uint32_t c = Hash::crc32(std::string(from, n));
        // Each CRC is stored as four bytes, low byte first. The 301 lengths give 1204 bytes,
        // hashed once at the end.
        for (int k = 0; k < 4; ++k)
            crcs.push_back(char(c >> (8 * k)));
    }
    EXPECT_EQ(sha256(sums256), "8D2F82D878B4B02234DCD97DBFD4F63EA07B6A8E9BDAFBA1954587BB7036D1AA");
    EXPECT_EQ(sha512(sums512),
              "3641E0143F20481AEC9993D94BFAB702B8BFD2A46BC3B2A39A5957C0036806DA"
              "CA33520209B69CF83433A28816F4BC4251AE2214D167E9641612C153C5334E24");
    EXPECT_EQ(Hash::crc32(crcs), 0xF6C68DFDu);
}

TEST(Hash, Sha256FinalWipesTheContext)
{
    Sha256 s;
    s.init();
    s.update("secret", 6);
    uint8_t d[32];
    s.final(d);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&s);
    // Every byte of the object must be zero after `final`, so the count of zero bytes must equal
    // its whole size.
    EXPECT_EQ(std::count(raw, raw + sizeof s, 0), long(sizeof s));
}

TEST(Hash, ByteOrderHelpers)
{
    EXPECT_EQ(Hash::byteSwap64(0x0102030405060708ull), 0x0807060504030201ull);
    uint64_t w[2] = {0x0102030405060708ull, 0xA0B0C0D0E0F01020ull};
    uint8_t out[18] = {};
    // The two words fill `out[2]` to `out[17]`, each with its most significant byte first;
    // `out[1]` stays zero.
    Hash::storeBigEndian64(w, 2, out, 2);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0x01);
    EXPECT_EQ(out[9], 0x08);
    EXPECT_EQ(out[10], 0xA0);
    EXPECT_EQ(out[17], 0x20);
}

} // namespace
