// module_scan.h -- a read position over a tracker module that reads its bytes
// the way libmikmod's loaders do, and the rule that every sample and pattern
// block the headers declare must lie in those bytes.
#pragma once
#include <cstddef>
#include <cstdint>

class ModuleScan {
public:
    ModuleScan(const uint8_t* data, size_t size) : data_(data), size_(int64_t(size)) {}

    int64_t size() const { return size_; }
    int64_t tell() const { return pos_; }
    // True once a read ran past the end; a seek clears it, as in the library.
    bool ended() const { return ended_; }
    // Moves to pos; false, with the position kept, outside 0 to 2^31 - 1 (the
    // engine's reader refuses those). Past the end is allowed.
    bool seek(int64_t pos);
    bool skip(int64_t count) { return seek(pos_ + count); }

    // One byte; past the end 0xFF, as the library's byte read gives -1.
    uint8_t u8();
    uint16_t le16();
    uint32_t le32();
    uint16_t be16();
    uint32_t be32();
    // Copies count bytes, zero-filled past the end; false when not all were
    // there (the position then stops at the end).
    bool read(void* out, size_t count);
    // Reads count bytes as read() does and drops them.
    bool consume(int64_t count);
    // True when the bytes at pos equal text (count bytes); the position stays.
    bool matches(int64_t pos, const char* text, size_t count) const;
    // True when the count bytes from pos all lie in the module.
    bool holds(int64_t pos, int64_t count) const;

    // How a sample's frames are stored.
    enum class Coding { Plain, ItPacked };
    // Counts a sample the library will load: frames of 8 or 16 bits read
    // from pos, or from wherever the library's reader stands when pos is
    // kUnknown (some loaders leave it unset). `stored` is what the format
    // itself sets aside for it, when that differs from what is read.
    // False when its bytes run past the end by more than the library's last
    // read may, or when the samples together need more than the module holds.
    static constexpr int64_t kUnknown = -1;
    // The fewest bytes a sample's frames are stored in.
    static uint64_t leastBytes(uint64_t frames, bool wide, Coding coding);
    bool sample(int64_t pos, uint64_t frames, bool wide, Coding coding = Coding::Plain,
                int64_t stored = -1);

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t pos_ = 0;
    bool ended_ = false;
    uint64_t sampleBytes_ = 0;
};
