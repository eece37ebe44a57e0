// crc32.cpp -- CRC-32 (the zlib and PNG checksum). The byte-wise table rule,
// run sixteen bytes at a time through sixteen derived tables; same results.
#include "engine/data/hash.h"

#include <array>

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr Tables makeTables()
{
    Tables t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    // Table k: the effect of a byte followed by k zero bytes.
    for (size_t k = 1; k < 16; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            t[k][i] = t[0][t[k - 1][i] & 0xFF] ^ (t[k - 1][i] >> 8);
    return t;
}

constexpr Tables kTables = makeTables();

} // namespace

void Crc32::update(const void* bytes, size_t length)
{
    if (!bytes)
        return;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t c = state;
    while (length >= 16) {
        uint32_t w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = uint32_t(p[4 * i]) | uint32_t(p[4 * i + 1]) << 8 | uint32_t(p[4 * i + 2]) << 16
                   | uint32_t(p[4 * i + 3]) << 24;
        w[0] ^= c;
        c = 0;
        // Byte j of the 16 is followed by 15 - j more: it goes through table 15 - j.
        for (int i = 0; i < 4; ++i)
            c ^= kTables[15 - 4 * i][w[i] & 0xFF] ^ kTables[14 - 4 * i][(w[i] >> 8) & 0xFF]
                 ^ kTables[13 - 4 * i][(w[i] >> 16) & 0xFF] ^ kTables[12 - 4 * i][w[i] >> 24];
        p += 16;
        length -= 16;
    }
    while (length--)
        c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    state = c;
}

namespace Hash {

uint32_t crc32(const std::string& bytes)
{
    if (bytes.empty())
        return 0;
    Crc32 c;
    c.init();
    c.update(bytes.data(), bytes.size());
    return c.final();
}

} // namespace Hash
