// AES against the FIPS-197 and SP 800-38A vectors, and the password cipher's
// format, round trips and refusals.
#include "engine/data/aes.h"
#include "engine/data/cipher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so that results compare against
// the lowercase vectors below.
std::string hex(const std::string& bytes)
{
    static const char d[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
        s += d[c >> 4];
        s += d[c & 15];
    }
    return s;
}

std::string unhex(const std::string& text)
{
    std::string b;
    // Reads two digits at a time; an odd last digit is dropped because the loop needs a whole
    // pair.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        b += char(std::stoi(text.substr(i, 2), nullptr, 16));
    return b;
}

// The pointer is only valid while `s` lives. In `u8(unhex(c.key))` the temporary lasts to the end
// of the full expression, so it outlives the `setKey` call.
const uint8_t* u8(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(Aes, Fips197AppendixC)
{
    struct Case { int bits; int rounds; const char* key; const char* cipher; } cases[] = {
        {128, 10, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {192, 12, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {256, 14, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    const std::string plain = unhex("00112233445566778899aabbccddeeff");
    for (const auto& c : cases) {
        Aes aes;
        // Each case builds a fresh `Aes`, so no key schedule from the previous size carries over.
        // The round count must follow the key size: 10, 12 and 14 for 128, 192 and 256 bits.
        aes.setKey(u8(unhex(c.key)), c.bits);
        EXPECT_EQ(aes.rounds, c.rounds);
        std::string block = plain;
        auto* p = reinterpret_cast<uint8_t*>(block.data());
        // The same pointer as source and destination checks that a block can be ciphered over
        // itself. Decrypting it again must give back the plain block.
        aes.encryptBlock(p, p); // in place
        EXPECT_EQ(hex(block), c.cipher) << c.bits;
        aes.decryptBlock(p, p);
        EXPECT_EQ(block, plain) << c.bits;
    }
}

TEST(Aes, UnsupportedKeySizeLeavesNoRounds)
{
    Aes aes;
    // Only the first byte is 1 and the rest are zero. With the size refused, the key's contents
    // must not reach the schedule either.
    uint8_t key[32] = {1};
    aes.setKey(key, 160);
    EXPECT_EQ(aes.rounds, 0);
    for (uint32_t w : aes.encryptKeys)
        EXPECT_EQ(w, 0u);
}

TEST(Aes, CbcMatchesSp80038aAndContinuesTheChain)
{
    const std::string key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
    const std::string plain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const std::string expected = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2";
    Aes aes;
    aes.setKey(u8(key), 128);

    std::string out(32, '\0');
    // `chain` starts as the IV and is updated by each CBC call. That is why it is copied back from
    // `iv` before every separate pass below.
    uint8_t chain[16];
    std::memcpy(chain, iv.data(), 16);
    aes.encryptCbc(chain, u8(plain), reinterpret_cast<uint8_t*>(out.data()), 32);
    EXPECT_EQ(hex(out), expected);

    // Two calls of one block each give the same as one call.
    std::string split = plain;
    auto* s = reinterpret_cast<uint8_t*>(split.data());
    std::memcpy(chain, iv.data(), 16);
    // Ciphering each 16-byte half in place with the shared chain must give the same 32 bytes as
    // the one call above. This only holds if the first call leaves its last cipher block in
    // `chain`.
    aes.encryptCbc(chain, s, s, 16);
    aes.encryptCbc(chain, s + 16, s + 16, 16);
    EXPECT_EQ(hex(split), expected);

    std::memcpy(chain, iv.data(), 16);
    // Decryption also works one block at a time, in place, starting again from the IV.
    aes.decryptCbc(chain, s, s, 16);
    aes.decryptCbc(chain, s + 16, s + 16, 16);
    EXPECT_EQ(split, plain);
}

TEST(Aes, TablesAreTheStandardOnes)
{
    EXPECT_EQ(Aes::sbox()[0x00], 0x63);
    EXPECT_EQ(Aes::sbox()[0x53], 0xED);
    EXPECT_EQ(Aes::inverseSbox()[0x63], 0x00);
    EXPECT_EQ(Aes::forwardTable0()[0], 0xC66363A5u);
    EXPECT_EQ(Aes::forwardTable1()[0], 0xA5C66363u);
    EXPECT_EQ(Aes::inverseTable0()[0], 0x51F4A750u);
    EXPECT_EQ(Aes::roundConstants()[9], 0x36000000u);
    // The relation is checked at one entry: `keyTable0[x]` equals `inverseTable0[sbox[x]]`.
    EXPECT_EQ(Aes::keyTable0()[0x12], Aes::inverseTable0()[Aes::sbox()[0x12]]);
}

TEST(Cipher, KnownTextAndLayout)
{
    std::string out;
    ASSERT_TRUE(Cipher::encrypt("abc", "secret", out));
    // The output starts with the plain length in four bytes, low byte first (03 then three zeros).
    // The single 16-byte block follows, 20 bytes in all.
    EXPECT_EQ(hex(out), "03000000bdc5eb24ec848ee99368873b301c5b98");

    // The total is 4 plus the length rounded up to whole 16-byte blocks. For example, 17 bytes
    // need two blocks, so 4 + 32 = 36, and 100 bytes need seven, so 4 + 112 = 116.
    struct Case { size_t plain, total; } sizes[] = {{1, 20}, {15, 20}, {16, 20}, {17, 36}, {32, 36}, {100, 116}};
    for (auto c : sizes) {
        std::string plain(c.plain, '\0');
        for (size_t i = 0; i < plain.size(); ++i)
            plain[i] = char(i * 7 + 1);
        ASSERT_TRUE(Cipher::encrypt(plain, "pw", out));
        EXPECT_EQ(out.size(), c.total) << c.plain;
        // The first header byte equals the plain length, since every length here is under 256.
        EXPECT_EQ(uint8_t(out[0]), c.plain);
        std::string back;
        ASSERT_TRUE(Cipher::decrypt(out, "pw", back));
        EXPECT_EQ(back, plain) << c.plain;
    }
}

TEST(Cipher, WrongPasswordGivesGarbageOfTheStatedLength)
{
    std::string enc, back;
    ASSERT_TRUE(Cipher::encrypt("hello world", "right", enc));
    // A wrong password is not detected. Decryption succeeds and returns as many bytes as the
    // header states, 11 here.
    ASSERT_TRUE(Cipher::decrypt(enc, "wrong", back));
    EXPECT_EQ(back.size(), 11u);
    EXPECT_NE(back, "hello world");
}

TEST(Cipher, Refusals)
{
    std::string enc;
    ASSERT_TRUE(Cipher::encrypt(std::string(20, 'x'), "pw", enc)); // 4 + 32 bytes
    std::string statesTooMuch = enc;
    statesTooMuch[0] = char(37); // more than the 36 bytes of the whole input
    std::string blocksTooShort = enc;
    blocksTooShort[0] = char(33); // fits the input, not the 32 deciphered bytes

    struct Case { const char* what; std::string input; std::string password; bool encrypt; } cases[] = {
        {"empty plain", "", "pw", true},
        {"empty password", "abc", "", true},
        {"4-byte cipher text", std::string("\x00\x00\x00\x00", 4), "pw", false},
        {"empty password deciphering", enc, "", false},
        {"stated length beyond input", statesTooMuch, "pw", false},
        {"stated length beyond blocks", blocksTooShort, "pw", false},
    };
    // Every refusal must also clear `out`, which starts out non-empty.
    for (const auto& c : cases) {
        std::string out = "previous";
        EXPECT_FALSE(Cipher::crypt(c.input, c.password, out, c.encrypt)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

TEST(Cipher, OddCipherLengthsAndZeroLength)
{
    // A stated length of 0 gives an empty text.
    std::string out = "x";
    // Five bytes are a header stating 0 and a single extra byte. This is accepted even though it
    // is not a whole block.
    EXPECT_TRUE(Cipher::decrypt(std::string("\x00\x00\x00\x00\x01", 5), "pw", out));
    EXPECT_TRUE(out.empty());

    // A last block cut short is filled with zeros: its leading bytes decipher anyway.
    std::string enc;
    ASSERT_TRUE(Cipher::encrypt(std::string(20, 'y'), "pw", enc));
    // The 25 bytes are the header, one whole block and 5 bytes of the second. The stated length of
    // 16 asks only for what the first block holds.
    std::string cut = enc.substr(0, 4 + 16 + 5);
    cut[0] = 16;
    ASSERT_TRUE(Cipher::decrypt(cut, "pw", out));
    EXPECT_EQ(out, std::string(16, 'y'));
}

TEST(Cipher, InPlaceForms)
{
    // Built from a C string, so the copy stops at the `\0`. `data` holds "some bytes", 10 bytes,
    // which fit one block: 4 + 16.
    std::string data = "some bytes\0here";
    const std::string plain = data;
    ASSERT_TRUE(Cipher::encryptInPlace(data, "pw"));
    EXPECT_EQ(data.size(), 4u + 16u);
    ASSERT_TRUE(Cipher::decryptInPlace(data, "pw"));
    EXPECT_EQ(data, plain);

    data = "bad";
    // Three bytes cannot even hold the header. The in-place form is refused and leaves the string
    // empty.
    EXPECT_FALSE(Cipher::decryptInPlace(data, "pw"));
    EXPECT_TRUE(data.empty());
}

} // namespace
