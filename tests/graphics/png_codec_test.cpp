// PNG reading of every colour type and depth, damaged data, and PNG writing.
#include "engine/graphics/image.h"
#include "tests/graphics/image_encoders.h"
#include "tests/graphics/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Packs one pixel as the reader stores it: red in the low byte, alpha in the high byte, alpha
// opaque by default.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return r | g << 8 | b << 16 | a << 24; }

bool loadPng(Image& img, const std::string& data)
{
    // false means data holds the PNG bytes in memory. With true, as in the cut-file check, the
    // first argument is a file path.
    return img.loadPng(data.data(), uint32_t(data.size()), false);
}

std::vector<uint32_t> pixelsOf(const Image& img)
{
    // Copies width × height packed pixels so whole images compare with one check.
    return std::vector<uint32_t>(img.pixels(), img.pixels() + img.width() * img.height());
}

TEST(PngReader, EveryColourTypeGivesRgba8)
{
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    // Low-depth gray scales to 8 bits: 2-bit values step by 85, and 4-bit by 17 (3 → 51, 12 →
    // 204). Each 1-bit row starts on a byte, so 0x80 and 0x40 give white-black, then black-white.
    // 16-bit channels keep their high byte. A tRNS list shorter than the palette leaves later
    // entries opaque.
    struct Case { const char* name; PngPicture pic; std::vector<uint32_t> expected; } cases[] = {
        {"rgb8", {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 40, 50, 60}},
         {rgba(10, 20, 30), rgba(40, 50, 60)}},
        {"rgba8", {2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {10, 20, 30, 0, 40, 50, 60, 128}},
         {rgba(10, 20, 30, 0), rgba(40, 50, 60, 128)}},
        {"gray8", {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {0, 77}}, {rgba(0, 0, 0), rgba(77, 77, 77)}},
        {"gray1", {2, 2, PNG_COLOR_TYPE_GRAY, 1, false, {0x80, 0x40}},
         {rgba(255, 255, 255), rgba(0, 0, 0), rgba(0, 0, 0), rgba(255, 255, 255)}},
        {"gray2", {4, 1, PNG_COLOR_TYPE_GRAY, 2, false, {0x1B}},
         {rgba(0, 0, 0), rgba(85, 85, 85), rgba(170, 170, 170), rgba(255, 255, 255)}},
        {"gray4", {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {0x3C}}, {rgba(51, 51, 51), rgba(204, 204, 204)}},
        {"grayAlpha8", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {50, 100}}, {rgba(50, 50, 50, 100)}},
        {"gray16", {1, 1, PNG_COLOR_TYPE_GRAY, 16, false, {0xAB, 0xCD}}, {rgba(0xAB, 0xAB, 0xAB)}},
        {"grayAlpha16", {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {0x12, 0x34, 0x80, 0x00}},
         {rgba(0x12, 0x12, 0x12, 0x80)}},
        {"rgb16", {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0xAB, 0xCD, 0x12, 0x34, 0x56, 0x78}},
         {rgba(0xAB, 0x12, 0x56)}},
        {"rgba16", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, {1, 0, 2, 0, 3, 0, 0x40, 0xFF}},
         {rgba(1, 2, 3, 0x40)}},
        {"palette8", {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, palette},
         {rgba(255, 0, 0), rgba(0, 255, 0), rgba(0, 0, 255)}},
        {"palette8Trns", {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2}, palette, {0, 128}},
         {rgba(255, 0, 0, 0), rgba(0, 255, 0, 128), rgba(0, 0, 255, 255)}},
        {"palette4", {2, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x21}, palette},
         {rgba(0, 0, 255), rgba(0, 255, 0)}},
        {"palette1Trns", {2, 1, PNG_COLOR_TYPE_PALETTE, 1, false, {0x40}, {palette[0], palette[1]}, {10}},
         {rgba(255, 0, 0, 10), rgba(0, 255, 0)}},
    };
    for (auto& c : cases) {
        Image img;
        ASSERT_TRUE(loadPng(img, encodePng(c.pic))) << c.name;
        EXPECT_EQ(img.width(), c.pic.width) << c.name;
        EXPECT_EQ(img.height(), c.pic.height) << c.name;
        EXPECT_EQ(pixelsOf(img), c.expected) << c.name;
    }
}

TEST(PngReader, TrnsColourMakesThatColourTransparent)
{
    PngPicture rgb{2, 1, PNG_COLOR_TYPE_RGB, 8, false, {10, 20, 30, 1, 2, 3}};
    // With a tRNS colour, only pixels exactly equal to it get alpha 0; all others stay opaque.
    rgb.trnsColour = true;
    rgb.trns.red = 10;
    rgb.trns.green = 20;
    rgb.trns.blue = 30;
    PngPicture gray{2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {7, 8}};
    gray.trnsColour = true;
    gray.trns.gray = 7;
    Image img;
    ASSERT_TRUE(loadPng(img, encodePng(rgb)));
    EXPECT_EQ(pixelsOf(img), (std::vector<uint32_t>{rgba(10, 20, 30, 0), rgba(1, 2, 3)}));
    ASSERT_TRUE(loadPng(img, encodePng(gray)));
    EXPECT_EQ(pixelsOf(img), (std::vector<uint32_t>{rgba(7, 7, 7, 0), rgba(8, 8, 8)}));
}

// An RGBA picture (9 x 9 unless told) with a distinct value in every pixel.
PngPicture pattern(bool interlaced, int width = 9, int height = 9)
{
    // Pixel (x, y) holds x, y, x·y and 200+x. The sides used keep each channel within a byte.
    PngPicture pic{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, interlaced};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pic.rows.insert(pic.rows.end(), {uint8_t(x), uint8_t(y), uint8_t(x * y), uint8_t(200 + x)});
    return pic;
}

// Every pixel comes from one pass, whatever the sides: small pictures, where
// some passes are empty, included. The reader does not clear the picture
// first, so a pixel no pass wrote would show.
TEST(PngReader, InterlacedEqualsPlain)
{
    Image plain, interlaced;
    ASSERT_TRUE(loadPng(plain, encodePng(pattern(false))));
    ASSERT_TRUE(loadPng(interlaced, encodePng(pattern(true))));
    EXPECT_EQ(pixelsOf(interlaced), pixelsOf(plain));
    // Pixel x 7, y 8: channels 7, 8, 7·8 = 56 and 200+7 = 207.
    EXPECT_EQ(plain.pixels()[8 * 9 + 7], rgba(7, 8, 56, 207));
    // Sides below 8 leave some of the seven Adam7 passes empty.
    for (int w : {1, 2, 3, 4, 5, 6, 8, 13, 17})
        for (int h : {1, 2, 3, 4, 5, 7, 8, 11, 16}) {
            ASSERT_TRUE(loadPng(plain, encodePng(pattern(false, w, h))));
            ASSERT_TRUE(loadPng(interlaced, encodePng(pattern(true, w, h))));
            EXPECT_EQ(pixelsOf(interlaced), pixelsOf(plain)) << w << " x " << h;
        }
}

TEST(PngReader, DamagedDataFailsCleanly)
{
    const std::string good = encodePng(pattern(false));
    Image img;
    // Not a PNG signature: fails, and an empty or null source keeps the content.
    ASSERT_TRUE(loadPng(img, good));
    // A null or zero-length source fails before touching the image, so width stays 9.
    EXPECT_FALSE(img.loadPng(nullptr, 10, false));
    EXPECT_FALSE(img.loadPng(good.data(), 0, false));
    EXPECT_EQ(img.width(), 9);
    std::string bad = good;
    bad[1] = 'X';
    // A bad signature fails and also clears the loaded image.
    EXPECT_FALSE(loadPng(img, bad));
    EXPECT_EQ(img.pixels(), nullptr);
    // Every cut of the stream ends the load through the error path.
    for (size_t n : {size_t(4), size_t(8), size_t(20), size_t(33), size_t(50), good.size() / 2, good.size() - 13}) {
        EXPECT_FALSE(loadPng(img, good.substr(0, n))) << n;
        EXPECT_EQ(img.pixels(), nullptr);
        EXPECT_EQ(img.width(), 0);
    }
    // A corrupted byte inside the image data.
    bad = good;
    // Flips bits inside the compressed data, past the header.
    bad[good.size() / 2] ^= 0x5A;
    EXPECT_FALSE(loadPng(img, bad));
}

using PngFiles = TempDirTest;

TEST_F(PngFiles, FromFileAndWriteRoundTrip)
{
    Image src;
    // An odd 13 × 5 size, so rows of different lengths make the round trip.
    ASSERT_TRUE(loadPng(src, encodePng(pattern(false, 13, 5))));
    const std::string file = path("out.png");
    ASSERT_TRUE(src.save(file.c_str(), ImageTypePng));
    Image back;
    ASSERT_TRUE(back.loadFromFile(file.c_str(), ImageTypePng));
    EXPECT_EQ(back.width(), 13);
    EXPECT_EQ(pixelsOf(back), pixelsOf(src)); // alpha kept
    // A missing file fails and clears the image loaded before it.
    EXPECT_FALSE(back.loadFromFile(path("missing.png").c_str(), ImageTypePng));
    EXPECT_EQ(back.pixels(), nullptr);

    // A 60-byte cut file loaded by path must fail too.
    EXPECT_FALSE(back.loadPng(write("cut.png", encodePng(pattern(false)).substr(0, 60)).c_str(), 0, true));
}

TEST_F(PngFiles, SaveRefusals)
{
    Image empty, img;
    ASSERT_TRUE(img.create(2, 2));
    // An image with no pixels is refused, and no file is created.
    EXPECT_FALSE(empty.save(path("empty.png").c_str(), ImageTypePng));
    EXPECT_FALSE(std::filesystem::exists(path("empty.png")));
    // Saving as TGA is refused for this image.
    EXPECT_FALSE(img.save(path("x.tga").c_str(), ImageTypeTga));
    // A path in a missing directory fails rather than creating it.
    EXPECT_FALSE(img.save(path("no/such/dir.png").c_str(), ImageTypePng));
    EXPECT_FALSE(img.save(nullptr, ImageTypePng));
}

} // namespace
