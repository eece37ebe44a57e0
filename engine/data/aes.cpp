// aes.cpp -- AES with the usual table-driven rounds. Every table is computed
// at compile time from the field arithmetic, so nothing is built at run time
// and no thread can see a half-made table.
#include "engine/data/aes.h"

#include <array>
#include <cstring>

namespace {

// Multiplies by x in the AES field: shift left, and when the top bit falls out, reduce by the
// field polynomial.
constexpr uint8_t xtime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

// Shift-and-add multiplication in that field: a is doubled at each step and added (xor) wherever b
// has a set bit, so gmul(s, 3) = xtime(s) ^ s.
constexpr uint8_t gmul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

constexpr uint8_t rotl8(uint8_t x, int n) { return uint8_t((x << n) | (x >> (8 - n))); }

constexpr std::array<uint8_t, 256> makeSbox()
{
    std::array<uint8_t, 256> s{};
    // Walk the field with generator 3 (p) and its inverse (q) together.
    uint8_t p = 1, q = 1;
    // Because 3 generates all 255 non-zero elements, p returns to 1 only after visiting every one,
    // and q holds p's inverse at each step, so s[p] is the affine transform of that inverse.
    do {
        p = uint8_t(p ^ xtime(p));
        q ^= uint8_t(q << 1);
        q ^= uint8_t(q << 2);
        q ^= uint8_t(q << 4);
        if (q & 0x80)
            q ^= 0x09;
        s[p] = uint8_t(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4) ^ 0x63);
    } while (p != 1);
    // Zero has no inverse and is never reached by the walk, so its entry is set on its own.
    s[0] = 0x63;
    return s;
}

constexpr std::array<uint8_t, 256> kSbox = makeSbox();

constexpr std::array<uint8_t, 256> makeInverseSbox()
{
    std::array<uint8_t, 256> s{};
    // Since the S-box is a permutation, each slot of the inverse is written exactly once.
    for (int i = 0; i < 256; ++i)
        s[kSbox[size_t(i)]] = uint8_t(i);
    return s;
}

constexpr std::array<uint8_t, 256> kInverseSbox = makeInverseSbox();

constexpr uint32_t word(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d);
}

// The n == 0 branch avoids a 32-bit shift by 32, which C++ leaves undefined.
constexpr uint32_t rotr32(uint32_t x, int n) { return n ? (x >> n) | (x << (32 - n)) : x; }

using Table = std::array<uint32_t, 256>;

// Forward table k: the S-box and MixColumns column (2, 1, 1, 3), rotated right by 8k bits.
constexpr Table makeForward(int k)
{
    Table t{};
    for (int i = 0; i < 256; ++i) {
        uint8_t s = kSbox[size_t(i)];
        // One lookup gives a byte's whole contribution to a column in a round; the rotation by k
        // places it for row k.
        t[size_t(i)] = rotr32(word(gmul(s, 2), s, s, gmul(s, 3)), 8 * k);
    }
    return t;
}

// Inverse table k: the inverse S-box and InvMixColumns column (14, 9, 13, 11), rotated.
constexpr Table makeInverse(int k)
{
    Table t{};
    for (int i = 0; i < 256; ++i) {
        uint8_t s = kInverseSbox[size_t(i)];
        t[size_t(i)] = rotr32(word(gmul(s, 14), gmul(s, 9), gmul(s, 13), gmul(s, 11)), 8 * k);
    }
    return t;
}

constexpr Table kFwd[4] = {makeForward(0), makeForward(1), makeForward(2), makeForward(3)};
constexpr Table kInv[4] = {makeInverse(0), makeInverse(1), makeInverse(2), makeInverse(3)};

constexpr Table makeKeyTable(int k)
{
    Table t{};
    for (int i = 0; i < 256; ++i)
        t[size_t(i)] = kInv[k][kSbox[size_t(i)]];
    return t;
}

constexpr Table kKey[4] = {makeKeyTable(0), makeKeyTable(1), makeKeyTable(2), makeKeyTable(3)};

constexpr std::array<uint32_t, 10> makeRoundConstants()
{
    std::array<uint32_t, 10> r{};
    uint8_t c = 1;
    // The constants are the successive powers of x in the top byte. Ten cover AES-128; the longer
    // keys use fewer, 8 for 192 bits and 7 for 256.
    for (auto& w : r) {
        w = uint32_t(c) << 24;
        c = xtime(c);
    }
    return r;
}

constexpr std::array<uint32_t, 10> kRcon = makeRoundConstants();

inline uint32_t loadBe32(const uint8_t* p) { return word(p[0], p[1], p[2], p[3]); }

inline void storeBe32(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline uint32_t subWord(uint32_t w)
{
    return word(kSbox[w >> 24], kSbox[(w >> 16) & 0xFF], kSbox[(w >> 8) & 0xFF], kSbox[w & 0xFF]);
}

inline uint8_t b0(uint32_t w) { return uint8_t(w >> 24); }
inline uint8_t b1(uint32_t w) { return uint8_t(w >> 16); }
inline uint8_t b2(uint32_t w) { return uint8_t(w >> 8); }
inline uint8_t b3(uint32_t w) { return uint8_t(w); }

} // namespace

void Aes::setKey(const uint8_t* key, int keyBits)
{
    // Both schedules are zeroed first; an unsupported size returns with rounds left at 0.
    std::memset(encryptKeys, 0, sizeof encryptKeys);
    std::memset(decryptKeys, 0, sizeof decryptKeys);
    switch (keyBits) {
    case 128: rounds = 10; break;
    case 192: rounds = 12; break;
    case 256: rounds = 14; break;
    default: rounds = 0; return;
    }
    const int nk = keyBits / 32;
    // Four words per round key plus the initial key: 44 words for 128 bits, 52 for 192 and 60 for
    // 256.
    const int total = 4 * (rounds + 1);
    for (int i = 0; i < nk; ++i)
        encryptKeys[i] = loadBe32(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        uint32_t t = encryptKeys[i - 1];
        // At each key-length boundary, the previous word is rotated one byte left (rotr32 by 24),
        // substituted and given a round constant. For AES-128, word 4 is w0 ^ SubWord(RotWord(w3))
        // ^ kRcon[0]. Only 256-bit keys also substitute the word halfway through each group of
        // eight.
        if (i % nk == 0)
            t = subWord(rotr32(t, 24)) ^ kRcon[size_t(i / nk - 1)];
        else if (nk > 6 && i % nk == 4)
            t = subWord(t);
        encryptKeys[i] = encryptKeys[i - nk] ^ t;
    }
    // Decryption runs the round keys backwards, the inner ones through InvMixColumns.
    for (int r = 0; r <= rounds; ++r) {
        for (int j = 0; j < 4; ++j) {
            // Decryption round r takes encryption round rounds - r, so for AES-128
            // decryptKeys[0..3] are encryptKeys[40..43].
            uint32_t w = encryptKeys[4 * (rounds - r) + j];
            // The first and last round keys meet no MixColumns in the cipher and stay as they are.
            if (r != 0 && r != rounds)
                w = kKey[0][b0(w)] ^ kKey[1][b1(w)] ^ kKey[2][b2(w)] ^ kKey[3][b3(w)];
            decryptKeys[4 * r + j] = w;
        }
    }
}

void Aes::encryptBlock(const uint8_t* in, uint8_t* out) const
{
    const uint32_t* rk = encryptKeys;
    // All input is loaded into the state before any output is stored, so in and out may be the
    // same block.
    uint32_t s0 = loadBe32(in) ^ rk[0], s1 = loadBe32(in + 4) ^ rk[1];
    uint32_t s2 = loadBe32(in + 8) ^ rk[2], s3 = loadBe32(in + 12) ^ rk[3];
    // Each full round does SubBytes, ShiftRows and MixColumns in four lookups per column. Column i
    // takes row j's byte from state word i + j, which is ShiftRows.
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        uint32_t t0 = kFwd[0][b0(s0)] ^ kFwd[1][b1(s1)] ^ kFwd[2][b2(s2)] ^ kFwd[3][b3(s3)] ^ rk[0];
        uint32_t t1 = kFwd[0][b0(s1)] ^ kFwd[1][b1(s2)] ^ kFwd[2][b2(s3)] ^ kFwd[3][b3(s0)] ^ rk[1];
        uint32_t t2 = kFwd[0][b0(s2)] ^ kFwd[1][b1(s3)] ^ kFwd[2][b2(s0)] ^ kFwd[3][b3(s1)] ^ rk[2];
        uint32_t t3 = kFwd[0][b0(s3)] ^ kFwd[1][b1(s0)] ^ kFwd[2][b2(s1)] ^ kFwd[3][b3(s2)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // The last round has no MixColumns, so the bare S-box is used.
    rk += 4;
    storeBe32(word(kSbox[b0(s0)], kSbox[b1(s1)], kSbox[b2(s2)], kSbox[b3(s3)]) ^ rk[0], out);
    storeBe32(word(kSbox[b0(s1)], kSbox[b1(s2)], kSbox[b2(s3)], kSbox[b3(s0)]) ^ rk[1], out + 4);
    storeBe32(word(kSbox[b0(s2)], kSbox[b1(s3)], kSbox[b2(s0)], kSbox[b3(s1)]) ^ rk[2], out + 8);
    storeBe32(word(kSbox[b0(s3)], kSbox[b1(s0)], kSbox[b2(s1)], kSbox[b3(s2)]) ^ rk[3], out + 12);
}

void Aes::decryptBlock(const uint8_t* in, uint8_t* out) const
{
    const uint32_t* rk = decryptKeys;
    const auto& is = kInverseSbox;
    uint32_t s0 = loadBe32(in) ^ rk[0], s1 = loadBe32(in + 4) ^ rk[1];
    uint32_t s2 = loadBe32(in + 8) ^ rk[2], s3 = loadBe32(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        // Column i takes row j's byte from word i - j, the inverse ShiftRows. The inner decryption
        // keys already went through InvMixColumns, so they can be added after the mixing.
        uint32_t t0 = kInv[0][b0(s0)] ^ kInv[1][b1(s3)] ^ kInv[2][b2(s2)] ^ kInv[3][b3(s1)] ^ rk[0];
        uint32_t t1 = kInv[0][b0(s1)] ^ kInv[1][b1(s0)] ^ kInv[2][b2(s3)] ^ kInv[3][b3(s2)] ^ rk[1];
        uint32_t t2 = kInv[0][b0(s2)] ^ kInv[1][b1(s1)] ^ kInv[2][b2(s0)] ^ kInv[3][b3(s3)] ^ rk[2];
        uint32_t t3 = kInv[0][b0(s3)] ^ kInv[1][b1(s2)] ^ kInv[2][b2(s1)] ^ kInv[3][b3(s0)] ^ rk[3];
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    storeBe32(word(is[b0(s0)], is[b1(s3)], is[b2(s2)], is[b3(s1)]) ^ rk[0], out);
    storeBe32(word(is[b0(s1)], is[b1(s0)], is[b2(s3)], is[b3(s2)]) ^ rk[1], out + 4);
    storeBe32(word(is[b0(s2)], is[b1(s1)], is[b2(s0)], is[b3(s3)]) ^ rk[2], out + 8);
    storeBe32(word(is[b0(s3)], is[b1(s2)], is[b2(s1)], is[b3(s0)]) ^ rk[3], out + 12);
}

void Aes::encryptCbc(uint8_t chainValue[16], const uint8_t* in, uint8_t* out, size_t length) const
{
    // A trailing part shorter than 16 bytes is left untouched. chainValue ends as the last
    // ciphertext block, so a later call continues the same chain.
    for (; length >= 16; in += 16, out += 16, length -= 16) {
        for (int i = 0; i < 16; ++i)
            out[i] = in[i] ^ chainValue[i];
        // Encrypting in place works because the xor above wrote out from in byte by byte, even
        // when out is in.
        encryptBlock(out, out);
        std::memcpy(chainValue, out, 16);
    }
}

void Aes::decryptCbc(uint8_t chainValue[16], const uint8_t* in, uint8_t* out, size_t length) const
{
    for (; length >= 16; in += 16, out += 16, length -= 16) {
        // The ciphertext is copied first because out may be in, and decrypting would overwrite the
        // block that becomes the next chain value.
        uint8_t kept[16];
        std::memcpy(kept, in, 16);
        decryptBlock(kept, out);
        for (int i = 0; i < 16; ++i)
            out[i] ^= chainValue[i];
        std::memcpy(chainValue, kept, 16);
    }
}

// These accessors expose the compile-time tables themselves; as namespace-scope arrays, they last
// for the whole program.
const uint8_t* Aes::sbox() { return kSbox.data(); }
const uint8_t* Aes::inverseSbox() { return kInverseSbox.data(); }
const uint32_t* Aes::forwardTable0() { return kFwd[0].data(); }
const uint32_t* Aes::forwardTable1() { return kFwd[1].data(); }
const uint32_t* Aes::forwardTable2() { return kFwd[2].data(); }
const uint32_t* Aes::forwardTable3() { return kFwd[3].data(); }
const uint32_t* Aes::inverseTable0() { return kInv[0].data(); }
const uint32_t* Aes::inverseTable1() { return kInv[1].data(); }
const uint32_t* Aes::inverseTable2() { return kInv[2].data(); }
const uint32_t* Aes::inverseTable3() { return kInv[3].data(); }
const uint32_t* Aes::roundConstants() { return kRcon.data(); }
const uint32_t* Aes::keyTable0() { return kKey[0].data(); }
const uint32_t* Aes::keyTable1() { return kKey[1].data(); }
const uint32_t* Aes::keyTable2() { return kKey[2].data(); }
const uint32_t* Aes::keyTable3() { return kKey[3].data(); }
