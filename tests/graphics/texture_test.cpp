// Texture without a display: padding sizes, the padded picture, adoption,
// filters and their default, resets, decoding loaders and the packed pixel form.
#include "engine/graphics/image.h"
#include "engine/graphics/texture.h"
#include "tests/graphics/image_encoders.h"

#include <gtest/gtest.h>

namespace {

// Sides round up to the next power of two, never below 8 and never above 8192. The cap also holds
// for sizes whose doubling would overflow 32 bits, so 0xFFFFFFFF gives 8192 and not 0. For
// example, 9 gives 16, 272 gives 512, and 0 gives 8.
TEST(Texture, PaddedSides)
{
    struct Case { uint32_t n, padded; } cases[] = {
        {0, 8}, {1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {272, 512}, {480, 512}, {512, 512},
        {513, 1024}, {2049, 4096}, {4096, 4096}, {4097, 8192}, {8192, 8192}, {9000, 8192}, {0xFFFFFFFFu, 8192},
    };
    for (auto c : cases)
        EXPECT_EQ(Texture::nextPowerOfTwo(c.n), c.padded) << c.n;
}

// A w x h image whose pixel (x, y) is opaque with R = x and G = y (low bytes).
void coordinates(Image& img, int w, int h)
{
    ASSERT_TRUE(img.create(w, h));
    // Only the low byte of each coordinate is stored, so R and G repeat every 256 columns or rows.
    // For example, x = 300 gives R = 44.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels()[size_t(y) * w + x] = 0xFF000000u | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF);
}

TEST(Texture, SetImagePadsIntoTheTopLeftCorner)
{
    // The 9000 x 2 case goes past the 8192 cap. Every column of the texture still holds the
    // picture, so columns 8192 to 8999 are cut off rather than scaled down.
    struct Case { int w, h, W, H; } cases[] = {{480, 272, 512, 512}, {5, 3, 8, 8}, {9000, 2, 8192, 8}, {1, 300, 8, 512}};
    for (auto c : cases) {
        Image img;
        coordinates(img, c.w, c.h);
        Texture tex;
        ASSERT_TRUE(tex.setImage(&img));
        EXPECT_EQ(img.pixels(), nullptr); // the image is left empty
        EXPECT_EQ(img.width(), 0);
        ASSERT_EQ(tex.width(), c.W);
        ASSERT_EQ(tex.height(), c.H);
        int mismatches = 0;
        for (int y = 0; y < c.H; ++y)
            for (int x = 0; x < c.W; ++x) {
                // Pixels outside the source picture must be 0. In the 5 x 3 case, (5, 0) expects 0
                // and (4, 2) expects 0xFF000204.
                uint32_t expected = x < c.w && y < c.h ? 0xFF000000u | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF) : 0;
                // Mismatches are counted rather than checked pixel by pixel, so a failing case
                // reports one line instead of up to 65536.
                mismatches += tex.pixels()[size_t(y) * c.W + x] != expected;
            }
        EXPECT_EQ(mismatches, 0) << c.w << "x" << c.h;
    }
}

// When both sides are already powers of two, the image's own buffer becomes the texture's, and the
// pixels are not copied into a new one.
TEST(Texture, PowerOfTwoPicturesAreAdopted)
{
    Image img;
    coordinates(img, 256, 64);
    const uint32_t* buffer = img.pixels();
    Texture tex;
    ASSERT_TRUE(tex.setImage(&img));
    EXPECT_EQ(tex.pixels(), buffer);
    EXPECT_EQ(tex.width(), 256);
    EXPECT_EQ(tex.height(), 64);
}

// A null or empty image makes setImage fail and empties the texture. A null buffer in setPixels
// also empties it, whatever sides are passed.
TEST(Texture, RefusalsReset)
{
    Texture tex;
    Image img, empty;
    coordinates(img, 4, 4);
    ASSERT_TRUE(tex.setImage(&img));
    EXPECT_FALSE(tex.setImage(nullptr));
    EXPECT_EQ(tex.width(), 0);
    EXPECT_EQ(tex.pixels(), nullptr);
    EXPECT_FALSE(tex.setImage(&empty));
    tex.setPixels(new uint32_t[16 * 8](), 16, 8);
    EXPECT_EQ(tex.width(), 16);
    EXPECT_EQ(tex.height(), 8);
    tex.setPixels(nullptr, 16, 8);
    EXPECT_EQ(tex.width(), 0);
    // An upload of a texture without size only resets it.
    tex.upload();
    // With no size there is nothing to send, so no id is given and the texture never counts as
    // uploaded.
    EXPECT_EQ(tex.glId(), 0u);
    EXPECT_FALSE(tex.isUploaded());
}

TEST(Texture, FilterFollowsTheDefaultOnEveryReset)
{
    Texture::setDefaultFilter(0);
    Texture a;
    EXPECT_EQ(a.filter(), 0);
    EXPECT_EQ(Texture::setDefaultFilterAndGet(1), 1);
    Texture b;
    EXPECT_EQ(b.filter(), 1);
    b.setFilter(TextureFilterMipmap);
    // TextureFilterMipmap is the value 2.
    EXPECT_EQ(b.filter(), 2);
    Image img;
    coordinates(img, 8, 8);
    ASSERT_TRUE(b.setImage(&img)); // loading sets the filter back
    EXPECT_EQ(b.filter(), 1);
    // With false, the default stays as it is and the current one (1) comes back. With true, 2 is
    // stored and returned, as the next line shows.
    EXPECT_EQ(Texture::defaultFilter(2, false), 1);
    EXPECT_EQ(Texture::defaultFilter(2, true), 2);
    EXPECT_EQ(Texture::defaultFilter(), 2);
    // The default is shared by every texture in the process, so it goes back to 0 for the tests
    // that follow.
    Texture::setDefaultFilter(0);
}

TEST(Texture, LoadersDecode)
{
    // The data holds 3 x 2 pixels at 3 bytes each, which makes the 18 bytes, all 0x7F.
    const std::string tga = makeTga(3, 2, 24, std::string(18, '\x7F'));
    Texture tex;
    ASSERT_TRUE(tex.loadFromMemory(reinterpret_cast<const uint8_t*>(tga.data()), uint32_t(tga.size()), ImageTypeTga));
    EXPECT_EQ(tex.width(), 8);
    // Pixel 0 is the opaque grey taken from the file. Pixel 3 lies at x = 3, past the 3-pixel
    // width, so it is padding and stays 0.
    EXPECT_EQ(tex.pixels()[0], 0xFF7F7F7Fu);
    EXPECT_EQ(tex.pixels()[3], 0u);
    // A type the loader does not take fails and empties the texture.
    EXPECT_FALSE(tex.loadFromMemory(reinterpret_cast<const uint8_t*>(tga.data()), uint32_t(tga.size()), 3));
    EXPECT_EQ(tex.width(), 0);
    // Ten bytes cut the file short, and the load fails.
    EXPECT_FALSE(tex.loadFromMemory(reinterpret_cast<const uint8_t*>(tga.data()), 10, ImageTypeTga));
    EXPECT_FALSE(tex.loadFromFile("/nonexistent/x.png", ImageTypePng));
    EXPECT_EQ(tex.pixels(), nullptr);
}

// The top nibble of each channel is kept, with R in bits 12 to 15, G in 8 to 11, B in 4 to 7 and A
// in 0 to 3. The low nibbles are dropped without rounding, so 0x0F0F0F0F packs to 0.
TEST(Texture, PackedPixelForm)
{
    struct Case { uint32_t rgba; uint16_t packed; } cases[] = {
        {0x7F1080FFu, 0xF817}, // R FF, G 80, B 10, A 7F
        {0u, 0},
        {0xFFFFFFFFu, 0xFFFF},
        {0x0F0F0F0Fu, 0},
        {0x10203040u, 0x4321},
    };
    for (auto c : cases)
        EXPECT_EQ(Texture::packRgba4444(c.rgba), c.packed) << std::hex << c.rgba;
}

} // namespace
