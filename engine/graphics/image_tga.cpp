// image_tga.cpp -- the engine's reader of uncompressed 8-, 24- and 32-bit TGA
// pictures (true-colour and gray types only), from a file or from memory.
#include "engine/graphics/image.h"
#include "engine/graphics/image_codecs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr size_t kHeaderSize = 18;
// Image types read: uncompressed true-colour and uncompressed gray.
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kGray = 3;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Where the pixel bytes come from: the rest of an open file, or memory after the header.
struct TgaSource {
    FILE* file;
    const uint8_t* data;
    size_t offset;

    // The next n bytes into out; from a file a short read fails.
    bool read(void* out, size_t n)
    {
        if (file)
            return std::fread(out, 1, n, file) == n;
        std::memcpy(out, data + offset, n);
        offset += n;
        return true;
    }
};

// Reads the pixel rows of a w x h picture into pixels, as R, G, B, A.
bool readTgaPixels(TgaSource& src, uint32_t* pixels, size_t w, size_t h, int bits)
{
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    const size_t n = w * h;
    if (bits == 32) {
        for (size_t r = 0; r < h; ++r) {
            uint8_t* row = bytes + r * w * 4;
            if (!src.read(row, w * 4))
                return false;
            for (size_t i = 0; i < w; ++i)
                std::swap(row[4 * i], row[4 * i + 2]); // B, G, R, A -> R, G, B, A
        }
        return true;
    }
    const size_t step = size_t(bits / 8);
    if (!src.read(bytes, n * step))
        return false;
    // Expanded in place from the last pixel down, so no source byte is overwritten before use.
    for (size_t i = n; i-- > 0;) {
        const uint8_t* p = bytes + i * step;
        uint32_t r = step == 3 ? p[2] : p[0], g = step == 3 ? p[1] : p[0], b = p[0];
        pixels[i] = 0xFF000000u | b << 16 | g << 8 | r;
    }
    return true;
}

} // namespace

bool Image::loadTga(const char* source, uint32_t size, bool fromFile)
{
    clear();
    if (!source)
        return false;
    // Header bytes missing from a short file count as 0.
    uint8_t header[kHeaderSize] = {};
    FileHandle file;
    const auto* data = reinterpret_cast<const uint8_t*>(source);
    if (fromFile) {
        file.reset(std::fopen(source, "rb"));
        if (!file)
            return false;
        // A short header leaves the file at its end, so the pixel read then fails.
        (void)std::fread(header, 1, kHeaderSize, file.get());
    } else {
        if (size <= 19)
            return false;
        std::memcpy(header, data, kHeaderSize);
    }
    // Only uncompressed true-colour (2) and gray (3) pictures are read: a
    // colour-mapped (1) or run-length encoded (9, 10, 11) one read as raw
    // pixels would be noise.
    if (header[1] != 0 || (header[2] != kTrueColour && header[2] != kGray))
        return false;
    const uint32_t w = header[12] | uint32_t(header[13]) << 8;
    const uint32_t h = header[14] | uint32_t(header[15]) << 8;
    const int bits = header[16];
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    // 64-bit: a lying header must not wrap the size check. The pixel bytes
    // must all be there, in memory or in the file, before anything is allocated.
    const uint64_t count = uint64_t(w) * h;
    const uint64_t needed = count * uint64_t(bits / 8) + kHeaderSize;
    if (!fromFile && uint64_t(size) < needed)
        return false;
    if (fromFile && fileLength(file.get()) < needed)
        return false;
    if (count == 0 || count > uint64_t(kMaxPixels))
        return false;
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[size_t(w) * h]());
    if (!pixels)
        return false;
    TgaSource src = {file.get(), data, kHeaderSize};
    if (!readTgaPixels(src, pixels.get(), w, h, bits))
        return false;
    adopt(pixels.release(), int(w), int(h));
    return true;
}
