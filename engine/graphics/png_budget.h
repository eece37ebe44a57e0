// png_budget.h -- what a PNG's image data pays for: the data of the image
// data chunks libpng inflates for the rows (not text, profiles, palettes,
// unknown chunks, image data it never reaches, nor what follows the end)
// bounds the picture before it is made (inside engine/graphics only).
#pragma once
#include <cstddef>
#include <cstdint>

// Follows a PNG's chunks as libpng's sequential reader takes them and counts
// the data of the image data chunks it inflates: the first run of IDAT
// chunks, as far as one follows another. libpng never reads an IDAT after
// another kind of chunk has followed that run (it has its rows, or it stops
// for want of them); nor anything after IEND. A chunk counts only whole
// (with its CRC): libpng fails on a chunk cut short, and on a length past
// 2^31 - 1, where the count stops too. Bytes of the run after the end of its
// stream count as well, since only inflating tells where the stream ends;
// libpng fails there, before writing the rows they cannot hold.
class PngImageDataCounter {
public:
    void feed(const uint8_t* data, size_t n);

    uint64_t bytes() const { return bytes_; }

private:
    enum class State : uint8_t { Signature, Header, Body, Crc, End };
    void header();

    State state_ = State::Signature;
    uint8_t header_[8] = {};
    uint32_t got_ = 0;     // bytes of the signature, header or CRC passed
    uint32_t length_ = 0;  // the chunk's data
    uint32_t left_ = 0;    // of its data, still to pass
    bool imageData_ = false; // the chunk is an IDAT of the first run
    bool inRun_ = false;     // the first run of IDATs has begun
    uint64_t bytes_ = 0;
};

// The bytes libpng inflates for a w x h picture's rows: a filter byte and
// the packed samples of every row, of every pass when interlaced.
uint64_t pngPackedBytes(uint32_t w, uint32_t h, uint32_t bitsPerPixel, bool interlaced);

// Whether that much image data can inflate to that many bytes: deflate
// shrinks data by at most 1032 to 1 (a 258-byte match in two bits), with a
// little room besides for the stream's first literals.
bool pngDataCanHold(uint64_t imageData, uint64_t packed);
