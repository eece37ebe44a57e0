// texture.h -- an RGBA picture in the form OpenGL's fixed pipeline takes: sides
// padded to powers of two (8 to 8192), kept in memory until the first use, then
// uploaded once with its rows flipped (top row at t = 1) and released.
#pragma once
#include <cstdint>

class Image;

// 0 nearest, 1 linear, 2 linear with mipmaps; other non-zero values act as 1.
enum TextureFilter { TextureFilterNearest = 0, TextureFilterLinear = 1, TextureFilterMipmap = 2 };

class Texture {
public:
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Takes the image's pixels (the image is left empty) and pads them into
    // the top-left corner of a power-of-two picture, transparent black around;
    // sides past 8192 are cut. False for a null or empty image.
    bool setImage(Image* image);
    // Decodes PNG (0), JPEG (1) or TGA (2) data, then setImage; false otherwise.
    bool loadFromMemory(const uint8_t* data, uint32_t size, int type);
    bool loadFromFile(const char* path, int type);
    // Adopts a buffer (allocated with new[]) of exactly w x h pixels, the
    // caller giving powers of two; a null buffer or zero side leaves it empty.
    void setPixels(uint32_t* pixels, int w, int h);
    // Only before the upload.
    void setFilter(int filter);

    // The upload with 8-bit samples; needs the window's GL context current.
    void upload();
    void uploadToGl();
    // The upload, as 16-bit 4-4-4-4 pixels when packed. Once per load: later
    // calls do nothing; a texture without size is reset instead.
    void uploadPacked(bool packed);

    const uint32_t* pixels() const { return pixels_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int filter() const { return filter_; }
    uint32_t glId() const { return id_; }
    bool isRgba4444() const { return rgba4444_; }
    bool isUploaded() const { return uploaded_; }
    // Changes whenever the texture takes another picture or is emptied, and
    // is never the same for two pictures of a run: what was learnt of one
    // picture is not taken for another's.
    uint64_t generation() const { return generation_; }

    // The filter every texture takes when constructed or reset (0 at start).
    static void setDefaultFilter(int filter);
    static int defaultFilter();
    // Sets it and returns the value set.
    static int setDefaultFilterAndGet(int filter);
    // Stores value only when set is true; returns the default filter in force.
    static int defaultFilter(int value, bool set);

    // The padded side for n: a power of two from 8 up; anything past 4096 gives 8192.
    static uint32_t nextPowerOfTwo(uint32_t n);
    // An R, G, B, A pixel as the 16-bit (R>>4)<<12 | (G>>4)<<8 | (B>>4)<<4 | A>>4.
    static uint16_t packRgba4444(uint32_t pixel);

private:
    // Releases pixels and the GL texture; size 0 x 0, default filter, flags cleared.
    void reset();

    uint32_t id_ = 0;
    uint32_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int filter_ = 0;
    bool uploaded_ = false;
    bool rgba4444_ = false;
    uint64_t generation_;
};
