// module_scan.cpp -- the byte reads and the sample rule of ModuleScan.
#include "engine/sound/module_scan.h"

#include <algorithm>
#include <cstring>

namespace {

// libmikmod reads plain samples 2048 frames at a time and fails only when a
// step starts after a read already ran past the end: the last step may lack
// data, which it fills with zeros.
constexpr uint64_t kPlainStepFrames = 2048;
// Compressed samples come in blocks of 32768 frames (16384 of 16 bits), each
// a two-byte count and at least one bit per frame, so a real one never takes
// fewer bytes; the last block may run short as a plain step may.
uint64_t packedBlockFrames(bool wide) { return wide ? 0x4000 : 0x8000; }
uint64_t packedBlockBytes(uint64_t frames) { return 2 + frames / 8; }

// How far the sample's bytes may run past the end of the module.
uint64_t tailOf(bool wide, ModuleScan::Coding coding)
{
    if (coding == ModuleScan::Coding::Plain)
        return kPlainStepFrames * (wide ? 2 : 1);
    return packedBlockBytes(packedBlockFrames(wide));
}

// The largest tail: what all samples together may lack at the end.
const uint64_t kLargestTail = std::max({tailOf(true, ModuleScan::Coding::Plain),
                                        tailOf(false, ModuleScan::Coding::ItPacked),
                                        tailOf(true, ModuleScan::Coding::ItPacked)});

} // namespace

uint64_t ModuleScan::leastBytes(uint64_t frames, bool wide, Coding coding)
{
    if (coding == Coding::Plain)
        return frames * (wide ? 2 : 1);
    const uint64_t block = packedBlockFrames(wide);
    return (frames / block) * packedBlockBytes(block) +
           (frames % block ? packedBlockBytes(frames % block) : 0);
}

bool ModuleScan::seek(int64_t pos)
{
    ended_ = false;
    if (pos < 0 || pos > 0x7FFFFFFF)
        return false;
    pos_ = pos;
    return true;
}

uint8_t ModuleScan::u8()
{
    if (pos_ >= size_) {
        ended_ = true;
        return 0xFF;
    }
    return data_[pos_++];
}

uint16_t ModuleScan::le16()
{
    const uint16_t low = u8();
    return uint16_t(low | u8() << 8);
}

uint32_t ModuleScan::le32()
{
    const uint32_t low = le16();
    return low | uint32_t(le16()) << 16;
}

uint16_t ModuleScan::be16()
{
    const uint16_t high = u8();
    return uint16_t(high << 8 | u8());
}

uint32_t ModuleScan::be32()
{
    const uint32_t high = be16();
    return high << 16 | be16();
}

bool ModuleScan::read(void* out, size_t count)
{
    if (count == 0)
        return true;
    std::memset(out, 0, count);
    if (pos_ >= size_) {
        ended_ = true;
        return false;
    }
    const size_t there = size_t(std::min<int64_t>(int64_t(count), size_ - pos_));
    std::memcpy(out, data_ + pos_, there);
    pos_ += int64_t(there);
    if (there < count) {
        ended_ = true;
        return false;
    }
    return true;
}

bool ModuleScan::consume(int64_t count)
{
    if (count <= 0)
        return true;
    if (pos_ >= size_) {
        ended_ = true;
        return false;
    }
    const int64_t there = std::min(count, size_ - pos_);
    pos_ += there;
    if (there < count) {
        ended_ = true;
        return false;
    }
    return true;
}

bool ModuleScan::matches(int64_t pos, const char* text, size_t count) const
{
    return holds(pos, int64_t(count)) && std::memcmp(data_ + pos, text, count) == 0;
}

bool ModuleScan::holds(int64_t pos, int64_t count) const
{
    return pos >= 0 && count >= 0 && pos <= size_ && count <= size_ - pos;
}

bool ModuleScan::sample(int64_t pos, uint64_t frames, bool wide, Coding coding, int64_t stored)
{
    if (frames == 0)
        return true; // nothing is loaded for it
    const uint64_t bytes = leastBytes(frames, wide, coding);
    // Where the reader stands is at least the start of the module.
    const uint64_t start = pos == kUnknown ? 0 : uint64_t(pos);
    if (start + bytes > uint64_t(size_) + tailOf(wide, coding))
        return false;
    sampleBytes_ += stored >= 0 ? uint64_t(stored) : bytes;
    return sampleBytes_ <= uint64_t(size_) + kLargestTail;
}
