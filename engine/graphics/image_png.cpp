// image_png.cpp -- PNG reading (file or memory, every colour type to 8-bit
// RGBA, work bounded by the picture and by the image data libpng inflates
// for it) and writing through libpng. libpng reports errors by a long jump
// back here, so these functions hold no object with a destructor.
#include "engine/graphics/image.h"
#include "engine/graphics/image_codecs.h"
#include "engine/graphics/png_budget.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// No chunk the reader keeps needs more (a palette takes 768 bytes).
constexpr png_alloc_size_t kMaxChunkBytes = 64 * 1024;
constexpr png_uint_32 kMaxCachedChunks = 16;

// The reader libpng pulls memory data through.
struct PngMemoryReader {
    char name[256];
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
};

// Copies the next n bytes; a read past the end of the data ends the load
// through libpng's error path.
void pngReadFromMemory(png_structp png, png_bytep out, png_size_t n)
{
    auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    if (n > reader->size - reader->position)
        png_error(png, "read past the end of the data");
    std::memcpy(out, reader->data + reader->position, n);
    reader->position += uint32_t(n);
}

// Bounds libpng's work by the picture: sides past what the pixel bound allows
// are refused in the header, and the ancillary chunks the reader has no use
// for (text, profiles, suggested palettes...) are skipped unread instead of
// being buffered at whatever length they claim. Transparency is still read.
void limitWork(png_structp png)
{
    const png_uint_32 side = png_uint_32(std::min<int64_t>(Image::kMaxPixels, PNG_UINT_31_MAX));
    png_set_user_limits(png, side, side);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxCachedChunks);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}

// Asks libpng for 8-bit R, G, B, A rows whatever the file holds.
void requestRgba8(png_structp png, png_infop info, int colourType, int bitDepth)
{
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

} // namespace

bool Image::loadPng(const char* source, uint32_t size, bool fromFile)
{
    if (!source || (!fromFile && size == 0))
        return false;
    clear();
    const auto* data = reinterpret_cast<const uint8_t*>(source);
    if (!fromFile && (size < 8 || png_sig_cmp(data, 0, 8) != 0))
        return false;

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Written after the jump point and read after a jump: kept in memory.
    FILE* volatile file = nullptr;
    uint32_t* volatile pixels = nullptr;
    PngMemoryReader reader = {"myFile.png", data, size, 0};

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (file)
            std::fclose(file);
        delete[] pixels;
        return false;
    }
    limitWork(png);
    PngImageDataCounter imageData;
    if (fromFile) {
        file = std::fopen(source, "rb");
        if (!file || !feedFile(file, imageData))
            png_error(png, "cannot open the file");
        png_init_io(png, file);
        png_set_sig_bytes(png, 0);
    } else {
        imageData.feed(data, size);
        png_set_read_fn(png, &reader, pngReadFromMemory);
    }

    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    // Only the image data libpng inflates pays for the rows, which are
    // refused before any is made when that data cannot hold them all.
    const uint64_t packed = pngPackedBytes(w, h, uint32_t(png_get_channels(png, info) * bitDepth),
                                           interlace != PNG_INTERLACE_NONE);
    if (w == 0 || h == 0 || uint64_t(w) * h > uint64_t(kMaxPixels) || !pngDataCanHold(imageData.bytes(), packed))
        png_error(png, "picture larger than its data or the largest texture");
    requestRgba8(png, info, colourType, bitDepth);
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(w) * 4)
        png_error(png, "unsupported layout");

    // Every pixel is written by its row, or by one pass of an interlaced
    // picture, so the buffer needs no clearing, and rows never written take
    // no memory: a stream that ends short of the rows (libpng then fails)
    // has cost the rows it held, which its own data paid for. The first two
    // passes of an interlaced picture, a 32nd of its data, reach every
    // eighth row; a stream that ends there has cost an eighth of it.
    pixels = new (std::nothrow) uint32_t[size_t(w) * h];
    if (!pixels)
        png_error(png, "out of memory");
    // Rows go straight into the image, so later interlace passes build on earlier ones.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(pixels + size_t(y) * w), nullptr);
    png_read_end(png, nullptr);

    png_destroy_read_struct(&png, &info, nullptr);
    if (file)
        std::fclose(file);
    adopt(pixels, int(w), int(h));
    return true;
}

bool writePng(const Image& image, FILE* file)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Pixels are bytes R, G, B, A in memory: each image row is a PNG row as it stands.
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image.pixels() + size_t(y) * size_t(image.width())));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
