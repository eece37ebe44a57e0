// png_budget.cpp -- counting a PNG's image data as libpng's sequential reader
// reaches it, and the bytes a picture's rows and passes inflate to.
#include "engine/graphics/png_budget.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kSignatureBytes = 8;
constexpr uint32_t kCrcBytes = 4;
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

// deflate's best ratio, and room for the first bytes of a stream, which
// cannot all be matches.
constexpr uint64_t kMaxInflateRatio = 1032;
constexpr uint64_t kInflateSlack = 1024;

// The seven passes of an interlaced picture: first column and step, first
// row and step.
struct Pass {
    uint32_t x, dx, y, dy;
};
constexpr Pass kAdam7[] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                           {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole = {0, 1, 0, 1};

// How many of n columns or rows a pass takes from `first` on, every `step`.
uint64_t taken(uint32_t n, uint32_t first, uint32_t step)
{
    return n > first ? (uint64_t(n) - first + step - 1) / step : 0;
}

uint64_t passBytes(uint32_t w, uint32_t h, uint32_t bitsPerPixel, const Pass& pass)
{
    const uint64_t columns = taken(w, pass.x, pass.dx), rows = taken(h, pass.y, pass.dy);
    // An empty pass has no rows, not even their filter bytes.
    return columns == 0 ? 0 : rows * ((columns * bitsPerPixel + 7) / 8 + 1);
}

} // namespace

void PngImageDataCounter::feed(const uint8_t* p, size_t n)
{
    const uint8_t* const end = p + n;
    // Passes up to `want` bytes of a fixed-size piece; true once it is whole.
    const auto pass = [&](uint32_t want) {
        const auto step = uint32_t(std::min<size_t>(want - got_, size_t(end - p)));
        p += step;
        got_ += step;
        if (got_ < want)
            return false;
        got_ = 0;
        return true;
    };
    while (p < end) {
        switch (state_) {
        case State::Signature:
            if (pass(kSignatureBytes))
                state_ = State::Header;
            break;
        case State::Header:
            header_[got_++] = *p++;
            if (got_ == sizeof header_) {
                got_ = 0;
                header();
            }
            break;
        case State::Body: {
            const auto step = uint32_t(std::min<size_t>(left_, size_t(end - p)));
            p += step;
            left_ -= step;
            if (left_ == 0)
                state_ = State::Crc;
            break;
        }
        case State::Crc:
            if (pass(kCrcBytes)) {
                bytes_ += imageData_ ? length_ : 0;
                state_ = State::Header;
            }
            break;
        case State::End:
            return;
        }
    }
}

void PngImageDataCounter::header()
{
    length_ = uint32_t(header_[0]) << 24 | uint32_t(header_[1]) << 16 | uint32_t(header_[2]) << 8 | header_[3];
    const bool idat = std::memcmp(header_ + 4, "IDAT", 4) == 0;
    if (length_ > kMaxChunkLength || (inRun_ && !idat) || std::memcmp(header_ + 4, "IEND", 4) == 0) {
        state_ = State::End;
        return;
    }
    inRun_ = inRun_ || idat;
    imageData_ = idat;
    left_ = length_;
    state_ = left_ > 0 ? State::Body : State::Crc;
}

uint64_t pngPackedBytes(uint32_t w, uint32_t h, uint32_t bitsPerPixel, bool interlaced)
{
    if (!interlaced)
        return passBytes(w, h, bitsPerPixel, kWhole);
    uint64_t bytes = 0;
    for (const Pass& pass : kAdam7)
        bytes += passBytes(w, h, bitsPerPixel, pass);
    return bytes;
}

bool pngDataCanHold(uint64_t imageData, uint64_t packed)
{
    return packed <= kInflateSlack || (packed - kInflateSlack) / kMaxInflateRatio <= imageData;
}
