// md5.cpp -- MD5 as in RFC 1321: 64-byte blocks, little-endian words.
#include "engine/data/hash.h"

#include <cstring>

namespace {

// Entry i is added in step i of transform: sixteen steps in each of four rounds.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Every rotation count used here lies in 4..23, so neither shift is ever by 0 or 32 bits.
inline uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// The first byte is the least significant, as MD5 reads its words.
inline uint32_t loadLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void storeLe32(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

} // namespace

void Md5::init()
{
    bitsLow = bitsHigh = 0;
    chain[0] = 0x67452301;
    chain[1] = 0xefcdab89;
    chain[2] = 0x98badcfe;
    chain[3] = 0x10325476;
    std::memset(block, 0, sizeof block);
}

// One step of a round: a = b + rotl(a + f(b, c, d) + x + t, s).
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += f(b, c, d) + (x) + (t);         \
    a = b + rotl(a, s)

// Takes c's bit where b's bit is 1 and d's bit where it is 0.
#define MD5_F(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
// Takes b's bit where d's bit is 1 and c's bit where it is 0.
#define MD5_G(b, c, d) ((c) ^ ((d) & ((b) ^ (c))))
#define MD5_H(b, c, d) ((b) ^ (c) ^ (d))
#define MD5_I(b, c, d) ((c) ^ ((b) | ~(d)))

// Mixes one 64-byte block into the four chaining words.
void Md5::transform(const uint8_t* data)
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = loadLe32(data + 4 * i);
    uint32_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    // Each round runs 16 steps on the rotating registers a, d, c, b.
    for (int i = 0; i < 16; i += 4) {
        MD5_STEP(MD5_F, a, b, c, d, x[i], kSine[i], 7);
        MD5_STEP(MD5_F, d, a, b, c, x[i + 1], kSine[i + 1], 12);
        MD5_STEP(MD5_F, c, d, a, b, x[i + 2], kSine[i + 2], 17);
        MD5_STEP(MD5_F, b, c, d, a, x[i + 3], kSine[i + 3], 22);
    }
    for (int i = 16; i < 32; i += 4) {
        // Step k of this round reads x[(5k + 1) mod 16]. For i = 16 the four steps read x[1],
        // x[6], x[11] and x[0].
        MD5_STEP(MD5_G, a, b, c, d, x[(5 * i + 1) & 15], kSine[i], 5);
        MD5_STEP(MD5_G, d, a, b, c, x[(5 * i + 6) & 15], kSine[i + 1], 9);
        MD5_STEP(MD5_G, c, d, a, b, x[(5 * i + 11) & 15], kSine[i + 2], 14);
        MD5_STEP(MD5_G, b, c, d, a, x[(5 * i + 16) & 15], kSine[i + 3], 20);
    }
    for (int i = 32; i < 48; i += 4) {
        // Step k reads x[(3k + 5) mod 16]. For i = 32 that is x[5], x[8], x[11] and x[14].
        MD5_STEP(MD5_H, a, b, c, d, x[(3 * i + 5) & 15], kSine[i], 4);
        MD5_STEP(MD5_H, d, a, b, c, x[(3 * i + 8) & 15], kSine[i + 1], 11);
        MD5_STEP(MD5_H, c, d, a, b, x[(3 * i + 11) & 15], kSine[i + 2], 16);
        MD5_STEP(MD5_H, b, c, d, a, x[(3 * i + 14) & 15], kSine[i + 3], 23);
    }
    for (int i = 48; i < 64; i += 4) {
        // Step k reads x[7k mod 16]. For i = 48 that is x[0], x[7], x[14] and x[5].
        MD5_STEP(MD5_I, a, b, c, d, x[(7 * i) & 15], kSine[i], 6);
        MD5_STEP(MD5_I, d, a, b, c, x[(7 * i + 7) & 15], kSine[i + 1], 10);
        MD5_STEP(MD5_I, c, d, a, b, x[(7 * i + 14) & 15], kSine[i + 2], 15);
        MD5_STEP(MD5_I, b, c, d, a, x[(7 * i + 21) & 15], kSine[i + 3], 21);
    }
    // The block's result is added to the chain, not stored over it.
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
}

void Md5::update(const void* bytes, int64_t length)
{
    if (length < 1 || !bytes)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    // The count of bytes already waiting in block, taken before this call's length is added.
    uint32_t used = (bitsLow >> 3) & 63;
    uint64_t bits = (uint64_t(bitsHigh) << 32 | bitsLow) + (uint64_t(length) << 3);
    bitsLow = uint32_t(bits);
    bitsHigh = uint32_t(bits >> 32);
    uint64_t left = uint64_t(length);
    // A partly filled block is completed first, or simply extended when this input cannot fill it.
    if (used) {
        uint64_t take = 64 - used;
        if (left < take) {
            std::memcpy(block + used, p, left);
            return;
        }
        std::memcpy(block + used, p, take);
        transform(block);
        p += take;
        left -= take;
    }
    // Whole blocks are transformed straight from the caller's memory without copying.
    for (; left >= 64; p += 64, left -= 64)
        transform(p);
    // Fewer than 64 bytes remain; they wait in block for the next call or for final.
    std::memcpy(block, p, left);
}

void Md5::final(uint8_t out[16])
{
    // The length is captured before padding, because the padding's own update calls raise the bit
    // count.
    uint8_t lengthBytes[8];
    storeLe32(bitsLow, lengthBytes);
    storeLe32(bitsHigh, lengthBytes + 4);
    static const uint8_t pad[64] = {0x80};
    uint32_t used = (bitsLow >> 3) & 63;
    // The padding is 0x80 then zeros, reaching 56 bytes past a block boundary. For used = 10 that
    // is 46 bytes; for used = 60 it is 60, which gives 120 = 64 + 56. The 8 length bytes then
    // complete the last block.
    update(pad, used < 56 ? 56 - used : 120 - used);
    update(lengthBytes, 8);
    for (int i = 0; i < 4; ++i)
        storeLe32(chain[i], out + 4 * i);
}
