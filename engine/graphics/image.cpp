// image.cpp -- creating, filling and blending RGBA images.
#include "engine/graphics/image.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Pixel count of a w x h image, or 0 when a side is not positive or the bytes
// would not fit in memory's address range.
size_t pixelCount(int w, int h)
{
    if (w <= 0 || h <= 0)
        return 0;
    uint64_t n = uint64_t(w) * uint64_t(h);
    return n > SIZE_MAX / sizeof(uint32_t) ? 0 : size_t(n);
}

} // namespace

Image::~Image() { clear(); }

void Image::clear()
{
    delete[] pixels_;
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
}

void Image::adopt(uint32_t* pixels, int w, int h)
{
    clear();
    pixels_ = pixels;
    width_ = w;
    height_ = h;
}

bool Image::create(int w, int h)
{
    size_t n = pixelCount(w, h);
    if (n == 0)
        return false;
    if (pixels_ && n == pixelCount(width_, height_)) {
        width_ = w;
        height_ = h;
        std::memset(pixels_, 0, n * sizeof(uint32_t));
        return true;
    }
    clear();
    uint32_t* p = new (std::nothrow) uint32_t[n]();
    if (!p)
        return false;
    adopt(p, w, h);
    return true;
}

void Image::fill(uint32_t argb)
{
    // 0xAARRGGBB to bytes R, G, B, A.
    uint32_t rgba = (argb & 0xFF00FF00u) | (argb >> 16 & 0xFF) | (argb & 0xFF) << 16;
    std::fill_n(pixels_, pixelCount(width_, height_), rgba);
}

uint32_t Image::blend(uint32_t d, uint32_t s)
{
    uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    uint32_t dA = d >> 24;
    if (dA == 0)
        return s;
    uint32_t out = (255 - (((255 - dA) * (255 - a)) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t dc = d >> shift & 0xFF, sc = s >> shift & 0xFF;
        out |= ((dc * (255 - a) + sc * a) >> 8) << shift;
    }
    return out;
}

bool Image::blit(int x, int y, const Image* src)
{
    if (!src || !pixels_ || !src->pixels_ || src->width_ <= 0 || src->height_ <= 0)
        return false;
    if (x >= width_ || y >= height_)
        return true;
    // Negative offsets skip the source's first columns or rows.
    int skipX = x < 0 ? -x : 0, skipY = y < 0 ? -y : 0;
    if (skipX >= src->width_ || skipY >= src->height_)
        return true;
    int dx = x + skipX, dy = y + skipY;
    int cols = std::min(src->width_ - skipX, width_ - dx);
    int rows = std::min(src->height_ - skipY, height_ - dy);
    for (int r = 0; r < rows; ++r) {
        uint32_t* d = pixels_ + size_t(dy + r) * size_t(width_) + dx;
        const uint32_t* s = src->pixels_ + size_t(skipY + r) * size_t(src->width_) + skipX;
        for (int c = 0; c < cols; ++c)
            d[c] = blend(d[c], s[c]);
    }
    return true;
}

bool Image::composite(const Image* src)
{
    // Drawing at (0, 0) with clipping covers exactly the common rectangle.
    return blit(0, 0, src);
}

uint32_t* Image::detachPixels()
{
    uint32_t* p = pixels_;
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
    return p;
}
