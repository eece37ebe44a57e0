// texture.cpp -- padding pictures to power-of-two textures and the one-time
// upload to OpenGL.
#include "engine/graphics/texture.h"
#include "engine/graphics/image.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Read by the constructor and by reset, so each texture built or reset after a change takes the
// new value.
int g_defaultFilter = 0;
// Atomic so textures made on different threads never share a generation; only uniqueness is
// needed, hence relaxed order.
std::atomic<uint64_t> g_generations{0};

// Returns the value after the increment: the first generation is 1, and 0 is never handed out.
uint64_t nextGeneration() { return g_generations.fetch_add(1, std::memory_order_relaxed) + 1; }

// The texels (R, G, B, A bytes) as luminance and alpha when every one is
// grey, as the text pictures are (white and black copies over clear): half
// the bytes to hold and to read whenever the picture is drawn, for the same
// filtered colours. Null for a picture with colour, or without the memory.
std::unique_ptr<uint8_t[]> greyTexels(const uint32_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        // Compares R with G and R with B; alpha may be anything. Example: 0x80404040 passes,
        // 0xFF404140 fails on G.
        if ((p & 0xFF) != (p >> 8 & 0xFF) || (p & 0xFF) != (p >> 16 & 0xFF))
            return nullptr;
    }
    // Two bytes per texel: luminance (the R byte) then alpha (the top byte).
    std::unique_ptr<uint8_t[]> la(new (std::nothrow) uint8_t[count * 2]);
    for (size_t i = 0; la && i < count; ++i) {
        la[2 * i] = uint8_t(pixels[i]);
        la[2 * i + 1] = uint8_t(pixels[i] >> 24);
    }
    return la;
}
} // namespace

Texture::Texture() : filter_(g_defaultFilter), generation_(nextGeneration()) {}

Texture::~Texture() { reset(); }

void Texture::reset()
{
    delete[] pixels_;
    pixels_ = nullptr;
    width_ = 0;
    height_ = 0;
    filter_ = g_defaultFilter;
    uploaded_ = false;
    rgba4444_ = false;
    // id_ 0 means no GL texture was generated; deleting one needs the GL context current.
    if (id_ != 0) {
        GLuint id = id_;
        glDeleteTextures(1, &id);
    }
    id_ = 0;
    // A new generation even when nothing was held, so an emptied texture never matches its former
    // picture.
    generation_ = nextGeneration();
}

void Texture::setDefaultFilter(int filter) { g_defaultFilter = filter; }
int Texture::defaultFilter() { return g_defaultFilter; }

int Texture::setDefaultFilterAndGet(int filter)
{
    g_defaultFilter = filter;
    return filter;
}

int Texture::defaultFilter(int value, bool set)
{
    if (set)
        g_defaultFilter = value;
    return g_defaultFilter;
}

uint32_t Texture::nextPowerOfTwo(uint32_t n)
{
    // Example: 5 gives 8, 100 gives 128, 4096 stays 4096, 4097 gives 8192, and 0 gives 8.
    if (n > 4096)
        return 8192;
    uint32_t p = 8;
    while (p < n)
        p <<= 1;
    return p;
}

uint16_t Texture::packRgba4444(uint32_t pixel)
{
    // Example: 0xFF804020 (R 0x20, G 0x40, B 0x80, A 0xFF) packs to 0x248F.
    const uint32_t r = pixel & 0xFF, g = pixel >> 8 & 0xFF, b = pixel >> 16 & 0xFF, a = pixel >> 24;
    return uint16_t((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4);
}

bool Texture::setImage(Image* image)
{
    // Emptied first, so every failing path below leaves a texture without size.
    reset();
    if (!image)
        return false;
    const int w = image->width(), h = image->height();
    // source owns the detached buffer and frees it on every return except the exact-fit one, which
    // releases it into pixels_.
    std::unique_ptr<uint32_t[]> source(image->detachPixels());
    if (!source || w <= 0 || h <= 0) {
        reset();
        return false;
    }
    const int W = int(nextPowerOfTwo(uint32_t(w))), H = int(nextPowerOfTwo(uint32_t(h)));
    if (W == w && H == h) {
        pixels_ = source.release();
        width_ = W;
        height_ = H;
        return true;
    }
    // Value-initialised, so the padding is transparent black; on failure the texture stays reset.
    pixels_ = new (std::nothrow) uint32_t[size_t(W) * size_t(H)]();
    if (!pixels_)
        return false;
    width_ = W;
    height_ = H;
    // Picture in the top-left corner; what lies past 8192 is dropped.
    const size_t cols = size_t(std::min(W, w));
    // Example: a 100 x 50 picture gives a 128 x 64 texture; 50 rows of 100 pixels are copied at a
    // stride of 128.
    for (int r = 0; r < std::min(H, h); ++r)
        std::memcpy(pixels_ + size_t(r) * size_t(W), source.get() + size_t(r) * size_t(w), cols * sizeof(uint32_t));
    return true;
}

bool Texture::loadFromMemory(const uint8_t* data, uint32_t size, int type)
{
    Image image;
    // Type numbers outside PNG..TGA are refused before any decoding.
    if (type < ImageTypePng || type > ImageTypeTga || !image.loadFromMemory(data, size, type)) {
        reset();
        return false;
    }
    return setImage(&image);
}

bool Texture::loadFromFile(const char* path, int type)
{
    Image image;
    if (type < ImageTypePng || type > ImageTypeTga || !image.loadFromFile(path, type)) {
        reset();
        return false;
    }
    return setImage(&image);
}

void Texture::setPixels(uint32_t* pixels, int w, int h)
{
    reset();
    if (!pixels || w <= 0 || h <= 0)
        return;
    // The buffer is owned from here on and freed with delete[] by reset or after the upload.
    pixels_ = pixels;
    width_ = w;
    height_ = h;
}

void Texture::setFilter(int filter)
{
    // After the upload the GL texture already carries its filter, so later changes are ignored.
    if (!uploaded_)
        filter_ = filter;
}

void Texture::upload() { uploadToGl(); }

void Texture::uploadToGl() { uploadPacked(false); }

void Texture::uploadPacked(bool packed)
{
    // Checked before uploaded_, so an empty texture is reset, with a new generation, on every
    // call.
    if (width_ == 0 || height_ == 0) {
        reset();
        return;
    }
    if (uploaded_ || !pixels_)
        return;
    rgba4444_ = packed;
    // Set before the work, and pixels_ is released at the end, so any later call returns early.
    uploaded_ = true;
    // OpenGL's first row is the bottom one: the picture's top goes last.
    const size_t w = size_t(width_);
    // Swaps row r with row height - 1 - r in place; the middle row of an odd height stays put.
    for (int r = 0; r < height_ / 2; ++r) {
        uint32_t* a = pixels_ + size_t(r) * w;
        std::swap_ranges(a, a + w, pixels_ + size_t(height_ - 1 - r) * w);
    }
    const size_t count = w * size_t(height_);
    std::unique_ptr<uint16_t[]> packedPixels;
    if (packed) {
        packedPixels.reset(new (std::nothrow) uint16_t[count]);
        // Without memory for the packed copy the full-depth pixels go up instead.
        if (!packedPixels)
            packed = rgba4444_ = false;
        for (size_t i = 0; packed && i < count; ++i)
            packedPixels[i] = packRgba4444(pixels_[i]);
    }
    // The grey check runs only for 8-bit uploads; a packed upload always stays RGBA 4-4-4-4.
    std::unique_ptr<uint8_t[]> grey = packed ? nullptr : greyTexels(pixels_, count);
    const void* data = packed ? static_cast<const void*>(packedPixels.get())
                       : grey ? static_cast<const void*>(grey.get())
                              : pixels_;
    const GLenum type = packed ? GL_UNSIGNED_SHORT_4_4_4_4 : GL_UNSIGNED_BYTE;
    const GLenum format = grey ? GL_LUMINANCE_ALPHA : GL_RGBA;

    GLuint id = 0;
    glGenTextures(1, &id);
    id_ = id;
    glBindTexture(GL_TEXTURE_2D, id);
    // Luminance-alpha and 16-bit rows are read tightly packed, whatever width setPixels allowed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only the mipmap filter builds the chain from the level-0 data; any other value but nearest
    // gets linear.
    if (filter_ == TextureFilterMipmap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GLint(format), width_, height_, format, type, data);
    } else {
        const GLint f = filter_ == TextureFilterNearest ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), width_, height_, 0, format, type, data);
    }
    // The GL texture now holds the picture; the memory copy goes and only reset releases the GL
    // one.
    delete[] pixels_;
    pixels_ = nullptr;
}
