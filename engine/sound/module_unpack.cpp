// module_unpack.cpp -- MMCMP and PowerPacker unpacked as libmikmod 3.3
// unpacks them, bit for bit, and held to 16 times the packed bytes. Where
// libmikmod would read past the data, leave bytes of its buffer unwritten or
// depend on more than the stream says, the data is refused instead.
#include "engine/sound/module_unpack.h"

#include <cstring>

namespace ModuleUnpack {

namespace {

// The most a packed module may grow by: what libmikmod allows PowerPacker
// data, and what MMCMP's tightest coding (a bit a byte) comes close to.
constexpr uint64_t kMaxGrowth = 16;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return le16(p) | uint32_t(le16(p + 2)) << 16; }

// ---- MMCMP ----

struct MmcmpBits {
    const uint8_t* next;
    const uint8_t* end;
    uint32_t count = 0;
    uint32_t buffer = 0;

    // Bits from the lowest up; zeros past the end, as libmikmod reads them.
    uint32_t get(uint32_t bits)
    {
        if (!bits)
            return 0;
        while (count < 24) {
            buffer |= uint32_t(next < end ? *next++ : 0) << count;
            count += 8;
        }
        const uint32_t d = buffer & ((1u << bits) - 1);
        buffer >>= bits;
        count -= bits;
        return d;
    }
};

constexpr uint32_t kCommands8[8] = {0x01, 0x03, 0x07, 0x0F, 0x1E, 0x3C, 0x78, 0xF8};
constexpr uint32_t kFetch8[8] = {3, 3, 3, 3, 2, 1, 0, 0};
constexpr uint32_t kCommands16[16] = {0x01, 0x03, 0x07, 0x0F, 0x1E, 0x3C, 0x78, 0xF0,
                                      0x1F0, 0x3F0, 0x7F0, 0xFF0, 0x1FF0, 0x3FF0, 0x7FF0, 0xFFF0};
constexpr uint32_t kFetch16[16] = {4, 4, 4, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr uint16_t kCompressed = 0x0001, kDelta = 0x0002, kWide = 0x0004, kAbsolute16 = 0x0200;

struct SubBlock {
    uint32_t at;
    uint32_t size;
};

// Writes the sub-blocks of one compressed block, value by value, until they
// are full or the stream ends them; libmikmod's loop, with its coding. False
// when the stream ended them early, leaving bytes unwritten.
bool mmcmpDecode(MmcmpBits& bits, uint16_t flags, uint32_t numBits, const uint8_t table[256],
                 const std::vector<SubBlock>& subs, uint8_t* dest)
{
    const bool wide = flags & kWide;
    uint32_t previous = 0;
    size_t i = 0;
    uint32_t pos = 0;
    uint8_t* at = dest + subs[0].at;
    for (;;) {
        const uint32_t none = wide ? 0x10000 : 0x100;
        uint32_t value = none;
        const uint32_t d = bits.get(numBits + 1);
        const uint32_t command = wide ? kCommands16[numBits] : kCommands8[numBits];
        if (d >= command) {
            const uint32_t fetch = wide ? kFetch16[numBits] : kFetch8[numBits];
            const uint32_t newBits = bits.get(fetch) + ((d - command) << fetch);
            if (newBits != numBits) {
                numBits = newBits & (wide ? 0x0F : 0x07);
            } else {
                // The top values: 0xF8 to 0xFF (3 more bits) or 0xFFF0 to
                // 0xFFFF (4); the very top one, then a set bit, ends the block.
                const uint32_t escapeBits = wide ? 4 : 3;
                const uint32_t e = bits.get(escapeBits);
                if (e == (1u << escapeBits) - 1) {
                    if (bits.get(1))
                        return false;
                    value = none - 1;
                } else {
                    value = none - (1u << escapeBits) + e;
                }
            }
        } else {
            value = d;
        }
        if (value < none) {
            if (wide) {
                value = (value & 1) ? uint32_t(-int32_t((value + 1) >> 1)) : value >> 1;
                if (flags & kDelta) {
                    value += previous;
                    previous = value;
                } else if (!(flags & kAbsolute16)) {
                    value ^= 0x8000;
                }
                at[pos++] = uint8_t(value);
                at[pos++] = uint8_t(value >> 8);
            } else {
                uint32_t n = table[value];
                if (flags & kDelta) {
                    n += previous;
                    previous = n;
                }
                at[pos++] = uint8_t(n);
            }
        }
        if (pos >= subs[i].size) {
            if (++i == subs.size())
                return true;
            at = dest + subs[i].at;
            pos = 0;
        }
    }
}

Packing mmcmp(const uint8_t* data, uint64_t n, std::vector<uint8_t>& out)
{
    if (n < 256 || le16(data + 8) != 14)
        return Packing::Refused;
    const uint32_t blocks = le16(data + 12);
    const uint32_t size = le32(data + 14);
    const uint64_t table = le32(data + 18);
    if (!blocks || size < 16 || size > 0x8000000 || table >= n || table + 4 * blocks > n || size > kMaxGrowth * n)
        return Packing::Refused;
    out.assign(size, 0);
    // libmikmod's buffer starts with whatever memory held: every byte must be
    // written by some block.
    std::vector<bool> written(size, false);
    uint64_t covered = 0;
    // A real file writes each byte once from packed bytes of its own: blocks
    // that share their packed bytes or write over each other would have this
    // (and libmikmod) decode the same stream thousands of times.
    uint64_t packedTotal = 0, unpackedTotal = 0;
    std::vector<SubBlock> subs;
    for (uint32_t b = 0; b < blocks; ++b) {
        uint64_t pos = le32(data + table + 4 * b);
        if (pos + 20 >= n)
            return Packing::Refused;
        const uint8_t* head = data + pos;
        const uint32_t unpacked = le32(head), packed = le32(head + 4);
        const uint16_t count = le16(head + 12), flags = le16(head + 14), entries = le16(head + 16),
                       numBits = le16(head + 18);
        if (!unpacked || !packed || !count || packed <= entries)
            return Packing::Refused;
        packedTotal += packed;
        if (packedTotal > n)
            return Packing::Refused;
        if ((flags & kCompressed) && numBits >= ((flags & kWide) ? 16u : 8u))
            return Packing::Refused;
        pos += 20 + uint64_t(count) * 8;
        if (pos >= n)
            return Packing::Refused;
        subs.clear();
        for (uint32_t i = 0; i < count; ++i) {
            const SubBlock s{le32(head + 20 + 8 * i), le32(head + 24 + 8 * i)};
            // Empty sub-blocks and odd 16-bit ones would have libmikmod write
            // past them; the stored ones must follow each other, as libmikmod
            // copies them one after another.
            if (s.at >= size || s.size > size - s.at || !s.size)
                return Packing::Refused;
            if ((flags & kCompressed) && (flags & kWide) && (s.size & 1))
                return Packing::Refused;
            if (!(flags & kCompressed) && i && s.at != subs.back().at + subs.back().size)
                return Packing::Refused;
            subs.push_back(s);
            unpackedTotal += s.size;
        }
        if (unpackedTotal > size)
            return Packing::Refused;
        if (!(flags & kCompressed)) {
            uint64_t total = 0;
            for (const SubBlock& s : subs)
                total += s.size;
            if (pos + total > n)
                return Packing::Refused;
            std::memcpy(out.data() + subs[0].at, data + pos, size_t(total));
        } else {
            // An 8-bit block's table of 256 values is read even when fewer
            // are stored; the whole packed block must lie in the data.
            if ((!(flags & kWide) && pos + 256 > n) || pos + packed > n)
                return Packing::Refused;
            MmcmpBits bits{data + pos + entries, data + pos + packed};
            if (!mmcmpDecode(bits, flags, numBits, data + pos, subs, out.data()))
                return Packing::Refused;
        }
        for (const SubBlock& s : subs)
            for (uint32_t k = s.at; k < s.at + s.size; ++k)
                if (!written[k]) {
                    written[k] = true;
                    ++covered;
                }
    }
    if (covered != size)
        return Packing::Refused;
    return Packing::Unpacked;
}

// ---- PowerPacker ----

// libmikmod's decruncher: bits read backwards from the end of the stream,
// bytes written backwards from the end of the output.
class Pp20 {
public:
    Pp20(const uint8_t* src, size_t srcLength, uint8_t* dest, size_t destLength)
        : src_(src), in_(src + srcLength), dest_(dest), out_(dest + destLength), destLength_(destLength)
    {
    }

    bool run(const uint8_t efficiency[4], uint32_t skip)
    {
        uint32_t x = 0;
        if (!bits(skip, x))
            return false;
        while (written_ < destLength_) {
            if (!bits(1, x))
                return false;
            if (x == 0) {
                uint32_t todo = 1;
                do {
                    if (!bits(2, x))
                        return false;
                    todo += x;
                } while (x == 3);
                while (todo--) {
                    if (!bits(8, x) || !put(uint8_t(x)))
                        return false;
                }
                if (written_ == destLength_)
                    break;
            }
            if (!bits(2, x))
                return false;
            uint32_t offsetBits = efficiency[x];
            uint32_t todo = x + 2;
            uint32_t offset = 0;
            if (x == 3) {
                if (!bits(1, x))
                    return false;
                if (x == 0)
                    offsetBits = 7;
                if (!bits(offsetBits, offset))
                    return false;
                do {
                    if (!bits(3, x))
                        return false;
                    todo += x;
                } while (x == 7);
            } else if (!bits(offsetBits, offset)) {
                return false;
            }
            if (uint64_t(out_ - dest_) + offset >= destLength_)
                return false;
            while (todo--)
                if (!put(out_[offset]))
                    return false;
        }
        return true;
    }

private:
    bool bits(uint32_t count, uint32_t& value)
    {
        while (left_ < count) {
            if (in_ <= src_)
                return false;
            buffer_ |= uint32_t(*--in_) << left_;
            left_ += 8;
        }
        value = 0;
        left_ -= count;
        while (count--) {
            value = value << 1 | (buffer_ & 1);
            buffer_ >>= 1;
        }
        return true;
    }

    bool put(uint8_t byte)
    {
        if (out_ <= dest_)
            return false;
        *--out_ = byte;
        ++written_;
        return true;
    }

    const uint8_t* src_;
    const uint8_t* in_;
    uint8_t* dest_;
    uint8_t* out_;
    size_t destLength_;
    size_t written_ = 0;
    uint32_t buffer_ = 0;
    uint32_t left_ = 0;
};

Packing pp20(const uint8_t* data, uint64_t n, std::vector<uint8_t>& out)
{
    if (n < 256 || (n & 3))
        return Packing::Refused;
    const uint8_t* tail = data + n - 4;
    const uint32_t size = uint32_t(tail[0]) << 16 | uint32_t(tail[1]) << 8 | tail[2];
    const uint32_t skip = tail[3];
    const uint8_t* efficiency = data + 4;
    for (int i = 0; i < 4; ++i)
        if (efficiency[i] < 9 || (efficiency[i] & 0xF0))
            return Packing::Refused;
    // No cruncher skips a whole long word of bits; libmikmod's bit buffer
    // would not hold such a skip.
    if (size < 512 || size > 0x400000 || size > kMaxGrowth * n || skip > 31)
        return Packing::Refused;
    out.assign(size, 0);
    Pp20 decrunch(data + 8, size_t(n - 12), out.data(), size);
    return decrunch.run(efficiency, skip) ? Packing::Unpacked : Packing::Refused;
}

bool signature(const uint8_t* data, size_t length, const char* text)
{
    const size_t count = std::strlen(text);
    return length >= count && std::memcmp(data, text, count) == 0;
}

} // namespace

Packing unpack(const uint8_t* data, size_t length, std::vector<uint8_t>& out)
{
    out.clear();
    if (signature(data, length, "PP20"))
        return pp20(data, length, out);
    if (signature(data, length, "ziRCONia"))
        return mmcmp(data, length, out);
    // libmikmod unpacks these too; this does not, so the check cannot see
    // what they hold.
    if (signature(data, length, "XPKF") || signature(data, length, "S404"))
        return Packing::Refused;
    return Packing::None;
}

} // namespace ModuleUnpack
