// crc32.cpp -- CRC-32 (the zlib and PNG checksum). The byte-wise table rule,
// run eight bytes at a time through eight derived tables; same results.
#include "engine/data/hash.h"

#include <array>

namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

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
    for (size_t k = 1; k < 8; ++k)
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
    while (length >= 8) {
        uint32_t lo = c ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        uint32_t hi = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF]
            ^ kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF]
            ^ kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
        p += 8;
        length -= 8;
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
