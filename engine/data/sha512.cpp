// sha512.cpp -- SHA-512 as in FIPS 180: 128-byte blocks, big-endian 64-bit words.
#include "engine/data/hash.h"

#include <cstring>

namespace {

constexpr uint64_t kRound[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc, 0x3956c25bf348b538,
    0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118, 0xd807aa98a3030242, 0x12835b0145706fbe,
    0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2, 0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235,
    0xc19bf174cf692694, 0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5, 0x983e5152ee66dfab,
    0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4, 0xc6e00bf33da88fc2, 0xd5a79147930aa725,
    0x06ca6351e003826f, 0x142929670a0e6e70, 0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed,
    0x53380d139d95b3df, 0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30, 0xd192e819d6ef5218,
    0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8, 0x19a4c116b8d2d0c8, 0x1e376c085141ab53,
    0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8, 0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373,
    0x682e6ff3d6b2b8a3, 0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b, 0xca273eceea26619c,
    0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178, 0x06f067aa72176fba, 0x0a637dc5a2c898a6,
    0x113f9804bef90dae, 0x1b710b35131c471b, 0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc,
    0x431d67c49c100d4c, 0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817,
};

inline uint64_t rotr(uint64_t x, int n) { return (x >> n) | (x << (64 - n)); }

inline uint64_t loadBe64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

} // namespace

namespace Hash {

void storeBigEndian64(const uint64_t* words, size_t count, uint8_t* out, size_t pos)
{
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 8; ++k)
            out[pos + 8 * i + size_t(k)] = uint8_t(words[i] >> (56 - 8 * k));
}

uint64_t byteSwap64(uint64_t v)
{
    return __builtin_bswap64(v);
}

} // namespace Hash

void Sha512::init()
{
    length = 0;
    digestLength = 64;
    static const uint64_t initial[8] = {0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
                                        0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f,
                                        0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
    std::memcpy(chain, initial, sizeof chain);
    std::memset(block, 0, sizeof block);
}

// The four sigma functions; the big ones nest their rotations so that one
// temporary does instead of three.
#define SHA512_BIG0(x) rotr(rotr(rotr(x, 5) ^ (x), 6) ^ (x), 28)
#define SHA512_BIG1(x) rotr(rotr(rotr(x, 23) ^ (x), 4) ^ (x), 14)
#define SHA512_SMALL0(x) (rotr(x, 1) ^ rotr(x, 8) ^ ((x) >> 7))
#define SHA512_SMALL1(x) (rotr(x, 19) ^ rotr(x, 61) ^ ((x) >> 6))

// Word i of the schedule, from the sixteen before it kept in a ring; the
// first sixteen come straight from the block.
#define SHA512_LOAD(i) (w[i] = loadBe64(data + 8 * (i)))
#define SHA512_NEXT(i) \
    (w[(i) & 15] += SHA512_SMALL1(w[((i) - 2) & 15]) + w[((i) - 7) & 15] + SHA512_SMALL0(w[((i) - 15) & 15]))

// One round on rotating register roles: h and d take the new values. The
// majority is ((a ^ b) & (b ^ c)) ^ b, and this round's a ^ b (in x) is the
// next round's b ^ c (its y), so x and y swap from round to round.
#define SHA512_ROUND(a, b, c, d, e, f, g, h, i, word, x, y)                          \
    do {                                                                            \
        uint64_t t1 = h + SHA512_BIG1(e) + (g ^ (e & (f ^ g))) + kRound[i] + word(i); \
        x = a ^ b;                                                                  \
        d += t1;                                                                    \
        h = t1 + SHA512_BIG0(a) + ((x & y) ^ b);                                    \
    } while (0)

#define SHA512_EIGHT(i, word)                                   \
    SHA512_ROUND(a, b, c, d, e, f, g, h, i, word, x, y);         \
    SHA512_ROUND(h, a, b, c, d, e, f, g, i + 1, word, y, x);     \
    SHA512_ROUND(g, h, a, b, c, d, e, f, i + 2, word, x, y);     \
    SHA512_ROUND(f, g, h, a, b, c, d, e, i + 3, word, y, x);     \
    SHA512_ROUND(e, f, g, h, a, b, c, d, i + 4, word, x, y);     \
    SHA512_ROUND(d, e, f, g, h, a, b, c, i + 5, word, y, x);     \
    SHA512_ROUND(c, d, e, f, g, h, a, b, i + 6, word, x, y);     \
    SHA512_ROUND(b, c, d, e, f, g, h, a, i + 7, word, y, x)

// Fully unrolled, with the schedule computed as the rounds need it, so that
// indices are constants and the words stay in a sixteen-entry ring.
void Sha512::transform(const uint8_t* data)
{
    uint64_t a = chain[0], b = chain[1], c = chain[2], d = chain[3];
    uint64_t e = chain[4], f = chain[5], g = chain[6], h = chain[7];
    uint64_t w[16], x, y = b ^ c;
    SHA512_EIGHT(0, SHA512_LOAD);
    SHA512_EIGHT(8, SHA512_LOAD);
    SHA512_EIGHT(16, SHA512_NEXT);
    SHA512_EIGHT(24, SHA512_NEXT);
    SHA512_EIGHT(32, SHA512_NEXT);
    SHA512_EIGHT(40, SHA512_NEXT);
    SHA512_EIGHT(48, SHA512_NEXT);
    SHA512_EIGHT(56, SHA512_NEXT);
    SHA512_EIGHT(64, SHA512_NEXT);
    SHA512_EIGHT(72, SHA512_NEXT);
    chain[0] += a;
    chain[1] += b;
    chain[2] += c;
    chain[3] += d;
    chain[4] += e;
    chain[5] += f;
    chain[6] += g;
    chain[7] += h;
}

void Sha512::update(const void* bytes, size_t count)
{
    if (!bytes || count == 0)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    size_t fill = size_t(length & 127);
    length += count;
    if (fill) {
        size_t take = 128 - fill;
        if (count < take) {
            std::memcpy(block + fill, p, count);
            return;
        }
        std::memcpy(block + fill, p, take);
        transform(block);
        p += take;
        count -= take;
    }
    for (; count >= 128; p += 128, count -= 128)
        transform(p);
    std::memcpy(block, p, count);
}

void Sha512::final(uint8_t* out)
{
    if (!out)
        return;
    // The length field is 128 bits; messages stay far below 2^61 bytes.
    uint64_t lengthWords[2] = {length >> 61, length << 3};
    uint8_t lengthBytes[16];
    Hash::storeBigEndian64(lengthWords, 2, lengthBytes, 0);
    static const uint8_t pad[128] = {0x80};
    size_t fill = size_t(length & 127);
    update(pad, fill < 112 ? 112 - fill : 240 - fill);
    update(lengthBytes, 16);
    uint8_t digest[64];
    Hash::storeBigEndian64(chain, 8, digest, 0);
    std::memcpy(out, digest, digestLength <= 64 ? digestLength : 64);
}
