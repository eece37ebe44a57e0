// Packers for the tests: a module packed as MMCMP (one 8-bit compressed block)
// and as PowerPacker (literal runs and run-length matches), both streams
// libmikmod unpacks.
#pragma once
#include "module_builders.h"

namespace sound_test {

// Bits written from the lowest up, as MMCMP reads them.
class LowFirstBits {
public:
    void put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (used_ % 8 == 0)
                bytes_.push_back(0);
            bytes_.back() |= uint8_t(((value >> i) & 1) << (used_ % 8));
            ++used_;
        }
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    int used_ = 0;
};

// MMCMP of one block and one sub-block, 8-bit compressed with the identity
// table: a run of zero bytes costs a bit a byte (width 1), any other byte
// eight bits or eleven (width 8, with its escape for 0xF8 and up); the
// width changes as the bytes do. Padded to the 256 bytes libmikmod needs.
inline std::vector<uint8_t> mmcmpPack(const std::vector<uint8_t>& plain)
{
    LowFirstBits bits;
    int width = 0; // as libmikmod's numbits: values take width + 1 bits
    for (uint8_t b : plain) {
        if (b == 0 && width == 7) {
            bits.put(0xF8, 8); // to width 0
            width = 0;
        } else if (b != 0 && width == 0) {
            bits.put(1, 1); // escape, then the new width in 3 bits
            bits.put(7, 3);
            width = 7;
        }
        if (width == 0) {
            bits.put(0, 1);
        } else if (b < 0xF8) {
            bits.put(b, 8);
        } else {
            bits.put(0xFF, 8); // escape to a byte of 0xF8 and up
            bits.put(b - 0xF8u, 3);
            if (b == 0xFF)
                bits.put(0, 1);
        }
    }
    const std::vector<uint8_t>& stream = bits.bytes();
    std::vector<uint8_t> m;
    putText(m, "ziRCONia", 8);
    putLe(m, 14, 2);
    putLe(m, 0x1310, 2); // version
    putLe(m, 1, 2);      // blocks
    putLe(m, uint32_t(plain.size()), 4);
    putLe(m, 24, 4); // the block table
    m.push_back(0);
    m.push_back(0);
    putLe(m, 28, 4); // the block
    putLe(m, uint32_t(plain.size()), 4);
    putLe(m, uint32_t(256 + stream.size()), 4); // packed: the value table and the stream
    putLe(m, 0, 4);
    putLe(m, 1, 2);      // sub-blocks
    putLe(m, 0x0001, 2); // compressed, 8-bit
    putLe(m, 256, 2);    // table entries
    putLe(m, 0, 2);      // starting width
    putLe(m, 0, 4);      // the sub-block: all of it
    putLe(m, uint32_t(plain.size()), 4);
    for (int v = 0; v < 256; ++v)
        m.push_back(uint8_t(v));
    m.insert(m.end(), stream.begin(), stream.end());
    if (m.size() < 256)
        m.resize(256, 0);
    return m;
}

// PowerPacker: runs of a repeated byte as matches of the byte just written,
// everything else as literal runs. The decruncher reads bits from the end of
// the stream backwards and writes the module from its last byte to its first.
inline std::vector<uint8_t> pp20Pack(const std::vector<uint8_t>& plain)
{
    const uint8_t efficiency[4] = {9, 10, 12, 13};
    std::vector<int> order; // bits in the order they are read
    auto put = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            order.push_back(int((value >> i) & 1));
    };
    // How many bytes before `left` repeat the byte written last.
    auto run = [&](size_t left) {
        size_t n = 0;
        while (left < plain.size() && n < left && plain[left - 1 - n] == plain[left])
            ++n;
        return n;
    };
    auto match = [&](size_t length) { // of the byte just written: offset 0
        if (length <= 4) {
            put(uint32_t(length - 2), 2);
            put(0, efficiency[length - 2]);
            return;
        }
        put(3, 2);
        put(0, 1); // a 7-bit offset
        put(0, 7);
        size_t rest = length - 5;
        for (; rest >= 7; rest -= 7)
            put(7, 3);
        put(uint32_t(rest), 3);
    };
    size_t left = plain.size(); // bytes still to write, from the end
    while (left > 0) {
        if (run(left) >= 2) {
            put(1, 1); // a match alone
            const size_t length = run(left);
            match(length);
            left -= length;
            continue;
        }
        put(0, 1); // a literal run, then a match unless it ends the module
        size_t count = 0;
        while (left - count > 0 && (count == 0 || run(left - count) < 2))
            ++count;
        size_t rest = count - 1;
        for (; rest >= 3; rest -= 3)
            put(3, 2);
        put(uint32_t(rest), 2);
        for (size_t k = 0; k < count; ++k)
            put(plain[left - 1 - k], 8);
        left -= count;
        if (left > 0) {
            const size_t length = run(left);
            match(length);
            left -= length;
        }
    }
    order.resize((order.size() + 31) / 32 * 32, 0); // whole long words
    std::vector<uint8_t> stream(order.size() / 8, 0);
    for (size_t k = 0; k < order.size(); ++k)
        stream[stream.size() - 1 - k / 8] |= uint8_t(order[k] << (k % 8));
    std::vector<uint8_t> m;
    putText(m, "PP20", 4);
    m.insert(m.end(), efficiency, efficiency + 4);
    m.insert(m.end(), stream.begin(), stream.end());
    putBe(m, uint32_t(plain.size()), 3);
    m.push_back(0); // no bits to skip
    if (m.size() < 256) // libmikmod unpacks nothing shorter
        m.insert(m.begin() + 8, 256 - m.size(), 0);
    return m;
}

} // namespace sound_test
