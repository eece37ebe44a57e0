// image.h -- the engine's in-memory picture: 32-bit RGBA pixels (bytes R, G, B,
// A in memory), rows top first. Decoded from PNG, JPEG or TGA, drawn into by
// text rendering, composed by blitting, handed to a texture.
#pragma once
#include <cstdint>

struct jpeg_decompress_struct;

// Image file kinds of the readers and the writer.
enum ImageType { ImageTypePng = 0, ImageTypeJpeg = 1, ImageTypeTga = 2 };

class Image {
public:
    // No reader makes, and no text renders into, a picture of more pixels than
    // the largest texture holds (8192 x 8192, 256 MiB): a bound on memory, so
    // a long thin picture of any side is fine.
    static constexpr int64_t kMaxPixels = int64_t(8192) * 8192;

    Image() = default;
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Releases the pixels; size 0 x 0.
    void clear();
    // w x h pixels, all 0 (transparent black). False for a non-positive side or
    // a failed allocation; a non-positive side leaves the image unchanged. The
    // buffer is reused when the pixel count is unchanged.
    bool create(int w, int h);
    // Every pixel takes the colour 0xAARRGGBB (so 0xRRGGBB gives alpha 0).
    void fill(uint32_t argb);
    // Draws src with its top-left corner at (x, y), clipped, blended. False only
    // when this image or src is empty or src is null.
    bool blit(int x, int y, const Image* src);
    // Draws src at (0, 0) over the rectangle both images cover, blended.
    bool composite(const Image* src);
    // Hands the pixel buffer (allocated with new[]) to the caller; the image becomes empty.
    uint32_t* detachPixels();

    uint32_t* pixels() { return pixels_; }
    const uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The blend of blit and composite: source pixel s over destination d.
    static uint32_t blend(uint32_t d, uint32_t s);

    // Readers: from memory source is the data and size its length; from a file
    // source is the path. Each empties the image; false on any failure, with
    // the image empty.
    bool loadPng(const char* source, uint32_t size, bool fromFile);
    bool loadJpeg(const char* source, uint32_t size, bool fromFile);
    bool loadTga(const char* source, uint32_t size, bool fromFile);
    // type 0 PNG, 1 JPEG, 2 TGA; another type fails without touching the image.
    bool loadFromMemory(const uint8_t* data, uint32_t size, int type);
    bool loadFromFile(const char* path, int type);
    // Writes format 0 PNG (RGBA) or 1 JPEG (RGB, quality 100). False for an
    // empty image, another format, or a failed write.
    bool save(const char* path, int format) const;

    // Installs the engine's memory source on a decompressor, as the JPEG reader does.
    static void setJpegMemorySource(jpeg_decompress_struct* cinfo, const uint8_t* data, uint32_t size);

private:
    // Adopts a buffer of w x h pixels (new[]), releasing the current one.
    void adopt(uint32_t* pixels, int w, int h);

    uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
