// sha256.cpp -- SHA-256 as in FIPS 180: 64-byte blocks, big-endian words.
#include "engine/data/hash.h"

#include <cstring>

namespace {

constexpr uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

inline uint32_t rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline uint32_t loadBe32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}

inline void storeBe32(uint32_t v, uint8_t* p)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

} // namespace

void Sha256::init()
{
    bytesLow = bytesHigh = 0;
    fill = 0;
    static const uint32_t initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::memcpy(chain, initial, sizeof chain);
    std::memset(block, 0, sizeof block);
    std::memset(padding, 0, sizeof padding);
    padding[0] = 0x80;
}

// The four sigma functions; the big ones nest their rotations so that one
// temporary does instead of three.
#define SHA256_BIG0(x) rotr(rotr(rotr(x, 9) ^ (x), 11) ^ (x), 2)
#define SHA256_BIG1(x) rotr(rotr(rotr(x, 14) ^ (x), 5) ^ (x), 6)
#define SHA256_SMALL0(x) (rotr(x, 7) ^ rotr(x, 18) ^ ((x) >> 3))
#define SHA256_SMALL1(x) (rotr(x, 17) ^ rotr(x, 19) ^ ((x) >> 10))

// Word i of the schedule, from the sixteen before it kept in a ring; the
// first sixteen come straight from the block.
#define SHA256_LOAD(i) (w[i] = loadBe32(data + 4 * (i)))
#define SHA256_NEXT(i) \
    (w[(i) & 15] += SHA256_SMALL1(w[((i) - 2) & 15]) + w[((i) - 7) & 15] + SHA256_SMALL0(w[((i) - 15) & 15]))

// One round on rotating register roles: h and d take the new values. The
// majority is ((a ^ b) & (b ^ c)) ^ b, and this round's a ^ b (in x) is the
// next round's b ^ c (its y), so x and y swap from round to round.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, i, word, x, y)                          \
    do {                                                                            \
        uint32_t t1 = h + SHA256_BIG1(e) + (g ^ (e & (f ^ g))) + kRound[i] + word(i); \
        x = a ^ b;                                                                  \
        d += t1;                                                                    \
        h = t1 + SHA256_BIG0(a) + ((x & y) ^ b);                                    \
    } while (0)

#define SHA256_EIGHT(i, word)                                   \
    SHA256_ROUND(a, b, c, d, e, f, g, h, i, word, x, y);         \
    SHA256_ROUND(h, a, b, c, d, e, f, g, i + 1, word, y, x);     \
    SHA256_ROUND(g, h, a, b, c, d, e, f, i + 2, word, x, y);     \
    SHA256_ROUND(f, g, h, a, b, c, d, e, i + 3, word, y, x);     \
    SHA256_ROUND(e, f, g, h, a, b, c, d, i + 4, word, x, y);     \
    SHA256_ROUND(d, e, f, g, h, a, b, c, i + 5, word, y, x);     \
    SHA256_ROUND(c, d, e, f, g, h, a, b, i + 6, word, x, y);     \
    SHA256_ROUND(b, c, d, e, f, g, h, a, i + 7, word, y, x)

// Fully unrolled, with the schedule computed as the rounds need it, so that
// indices are constants and the words stay in a sixteen-entry ring.
void Sha256::transform(const uint8_t* data)
{
    uint32_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    uint32_t e = chain[4], f = chain[5], g = chain[6], h = chain[7];
    uint32_t w[16], x, y = b ^ c;
    SHA256_EIGHT(0, SHA256_LOAD);
    SHA256_EIGHT(8, SHA256_LOAD);
    SHA256_EIGHT(16, SHA256_NEXT);
    SHA256_EIGHT(24, SHA256_NEXT);
    SHA256_EIGHT(32, SHA256_NEXT);
    SHA256_EIGHT(40, SHA256_NEXT);
    SHA256_EIGHT(48, SHA256_NEXT);
    SHA256_EIGHT(56, SHA256_NEXT);
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
    chain[4] += e;
    chain[5] += f;
    chain[6] += g;
    chain[7] += h;
}

void Sha256::update(const void* bytes, int64_t length)
{
    if (!bytes || length < 1)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint64_t total = (uint64_t(bytesHigh) << 32 | bytesLow) + uint64_t(length);
    bytesLow = uint32_t(total);
    bytesHigh = uint32_t(total >> 32);
    uint64_t left = uint64_t(length);
    if (fill) {
        uint64_t take = 64 - fill;
        if (left < take) {
            std::memcpy(block + fill, p, left);
            fill += uint32_t(left);
            return;
        }
        std::memcpy(block + fill, p, take);
        transform(block);
        p += take;
        left -= take;
    }
    for (; left >= 64; p += 64, left -= 64)
        transform(p);
    std::memcpy(block, p, left);
    fill = uint32_t(left);
}

void Sha256::final(uint8_t out[32])
{
    if (!out)
        return;
    uint64_t bits = (uint64_t(bytesHigh) << 32 | bytesLow) << 3;
    uint8_t lengthBytes[8];
    storeBe32(uint32_t(bits >> 32), lengthBytes);
    storeBe32(uint32_t(bits), lengthBytes + 4);
    update(padding, fill < 56 ? 56 - fill : 120 - fill);
    update(lengthBytes, 8);
    for (int i = 0; i < 8; ++i)
        storeBe32(chain[i], out + 4 * i);
    std::memset(this, 0, sizeof *this);
}
