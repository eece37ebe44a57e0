// JPEG and TGA reading (memory and file), damaged and lying inputs, JPEG
// writing, and the reader chosen by image type.
#include "engine/graphics/image.h"
#include "tests/graphics/image_encoders.h"
#include "tests/graphics/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Alpha defaults to opaque; the layout is the same as the Image pixels, red in the low byte.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) { return r | g << 8 | b << 16 | a << 24; }
int red(uint32_t p) { return int(p & 0xFF); }
int green(uint32_t p) { return int(p >> 8 & 0xFF); }
int blue(uint32_t p) { return int(p >> 16 & 0xFF); }
int alpha(uint32_t p) { return int(p >> 24); }

bool load(Image& img, const std::string& data, int type)
{
    // Passes the string's bytes with its size narrowed to 32 bits.
    return img.loadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), type);
}

TEST(JpegReader, GrayGivesOpaqueEqualChannels)
{
    Image img;
    ASSERT_TRUE(load(img, encodeJpeg(16, 8, 1, {100}), ImageTypeJpeg));
    ASSERT_EQ(img.width(), 16);
    ASSERT_EQ(img.height(), 8);
    for (int i = 0; i < 16 * 8; ++i) {
        uint32_t p = img.pixels()[i];
        EXPECT_EQ(alpha(p), 255);
        EXPECT_EQ(red(p), green(p));
        EXPECT_EQ(red(p), blue(p));
        // The expected grey follows the column x = i % 16 as 100 + (3x) % 7. Column 3, for
        // example, gives 102, within 2 for lossy coding.
        EXPECT_NEAR(red(p), 100 + (i % 16 * 3) % 7, 2);
    }
}

TEST(JpegReader, ColourKeepsChannelOrder)
{
    Image img;
    // Three components come back as red, green and blue in that order, with alpha at 255.
    ASSERT_TRUE(load(img, encodeJpeg(8, 8, 3, {200, 40, 10}), ImageTypeJpeg));
    uint32_t p = img.pixels()[0];
    EXPECT_NEAR(red(p), 200, 3);
    EXPECT_NEAR(green(p), 40, 3);
    EXPECT_NEAR(blue(p), 10, 3);
    EXPECT_EQ(alpha(p), 255);
}

TEST(JpegReader, BadInputsFailCleanly)
{
    const std::string good = encodeJpeg(64, 64, 3, {120, 130, 140}, {.quality = 90});
    // Same picture data, but the header claims 65000 x 65000.
    const std::string huge = withSides(good, 65000, 65000); // more pixels than any texture holds
    struct Case { const char* name; std::string data; } cases[] = {
        {"cmyk", encodeJpeg(8, 8, 4, {10, 20, 30, 40})},
        {"header cut short", good.substr(0, 30)},
        {"signature only", good.substr(0, 2)},
        {"not a jpeg", std::string(200, 'x')},
        {"too many pixels", huge},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        Image img;
        ASSERT_TRUE(img.create(3, 3));
        // A failed JPEG load empties the image even though it held a 3 x 3 buffer before.
        EXPECT_FALSE(load(img, c.data, ImageTypeJpeg)) << c.name;
        EXPECT_EQ(img.pixels(), nullptr) << c.name;
        EXPECT_EQ(img.width(), 0) << c.name;
    }
}

TEST(JpegReader, CutShortDecodesAsFarAsItGoes)
{
    const std::string good = encodeJpeg(64, 64, 3, {120, 130, 140}, {.quality = 90});
    const size_t scan = good.find("\xFF\xDA"); // start of the entropy-coded data
    ASSERT_NE(scan, std::string::npos);
    Image img;
    // Cuts land 20 bytes into the scan, midway, and just before the last two bytes. Each still
    // loads at full size, and later cuts also give a near-correct first pixel.
    for (size_t n : {scan + 20, (scan + good.size()) / 2, good.size() - 2}) {
        ASSERT_TRUE(load(img, good.substr(0, n), ImageTypeJpeg)) << n;
        EXPECT_EQ(img.width(), 64);
        EXPECT_EQ(img.height(), 64);
        if (n > scan + 20) { // the first blocks arrived
            EXPECT_NEAR(red(img.pixels()[0]), 120, 3);
        }
    }
}

std::string bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

TEST(TgaReader, Depths)
{
    // 8-bit grey is copied into all three channels. 24 and 32-bit pixels are stored blue first, so
    // bytes 1, 2, 3 become rgba(3, 2, 1). Extra bytes after the pixels are ignored.
    struct Case { const char* name; std::string data; int w, h; std::vector<uint32_t> expected; } cases[] = {
        {"8-bit", makeTga(2, 1, 8, bytes({0, 200})), 2, 1, {rgba(0, 0, 0), rgba(200, 200, 200)}},
        {"24-bit", makeTga(2, 2, 24, bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})), 2, 2,
         {rgba(3, 2, 1), rgba(6, 5, 4), rgba(9, 8, 7), rgba(12, 11, 10)}},
        {"32-bit", makeTga(1, 2, 32, bytes({1, 2, 3, 4, 5, 6, 7, 8})), 1, 2, {rgba(3, 2, 1, 4), rgba(7, 6, 5, 8)}},
        {"trailing bytes", makeTga(1, 1, 24, bytes({1, 2, 3, 9, 9, 9})), 1, 1, {rgba(3, 2, 1)}},
    };
    for (const auto& c : cases) {
        Image img;
        ASSERT_TRUE(load(img, c.data, ImageTypeTga)) << c.name;
        ASSERT_EQ(img.width(), c.w);
        ASSERT_EQ(img.height(), c.h);
        EXPECT_EQ(std::vector<uint32_t>(img.pixels(), img.pixels() + c.w * c.h), c.expected) << c.name;
    }
}

TEST(TgaReader, RefusedKinds)
{
    struct Case { const char* name; std::string data; } cases[] = {
        {"19 bytes", makeTga(1, 1, 8, bytes({5}))},
        {"colour-mapped", makeTga(2, 2, 8, bytes({1, 2, 3, 4}), 1)},
        {"16-bit", makeTga(2, 1, 16, bytes({1, 2, 3, 4}))},
        {"zero width", makeTga(0, 2, 24, std::string(12, '\1'))},
        {"too little data", makeTga(4, 4, 32, std::string(40, '\1'))},
        // 32768 x 32768 x 4 bytes wraps to 0 in 32 bits: the check must not.
        {"size wraps", makeTga(32768, 32768, 32, bytes({1, 2}))},
        {"colour-mapped type, no map", makeTga(2, 1, 8, bytes({1, 2}), 0, 1)},
        {"run-length true-colour", makeTga(1, 1, 24, bytes({0x80, 1, 2, 3}), 0, 10)},
        {"run-length gray", makeTga(2, 1, 8, bytes({0x81, 7}), 0, 11)},
        {"run-length colour-mapped", makeTga(2, 1, 8, bytes({0x81, 7}), 0, 9)},
        {"no image data", makeTga(2, 1, 8, bytes({1, 2}), 0, 0)},
    };
    for (const auto& c : cases) {
        Image img;
        ASSERT_TRUE(img.create(2, 2));
        // Every refused input also empties the 2 x 2 image created just before.
        EXPECT_FALSE(load(img, c.data, ImageTypeTga)) << c.name;
        EXPECT_EQ(img.pixels(), nullptr) << c.name;
    }
}

TEST(ImageTypes, UnknownTypeLeavesTheImage)
{
    Image img;
    ASSERT_TRUE(img.create(2, 2));
    const std::string tga = makeTga(1, 1, 24, bytes({1, 2, 3, 0}));
    // Types 3 and -1 are not known, so both loads fail, yet unlike a format failure the image
    // keeps its size and buffer.
    EXPECT_FALSE(load(img, tga, 3));
    EXPECT_FALSE(img.loadFromFile("whatever", -1));
    EXPECT_EQ(img.width(), 2);
    EXPECT_NE(img.pixels(), nullptr);
}

using CodecFiles = TempDirTest;

TEST_F(CodecFiles, ReadFromFiles)
{
    Image img;
    ASSERT_TRUE(img.loadFromFile(write("a.tga", makeTga(2, 1, 32, bytes({1, 2, 3, 4, 5, 6, 7, 8}))).c_str(), ImageTypeTga));
    EXPECT_EQ(img.pixels()[1], rgba(7, 6, 5, 8));
    ASSERT_TRUE(img.loadFromFile(write("a.jpg", encodeJpeg(8, 4, 1, {50})).c_str(), ImageTypeJpeg));
    EXPECT_EQ(img.width(), 8);
    // Short pixel data, a short header and missing files fail.
    EXPECT_FALSE(img.loadFromFile(write("short.tga", makeTga(4, 4, 24, std::string(10, '\1'))).c_str(), ImageTypeTga));
    EXPECT_FALSE(img.loadFromFile(write("tiny.tga", std::string(5, '\0')).c_str(), ImageTypeTga));
    EXPECT_FALSE(img.loadFromFile(path("none.tga").c_str(), ImageTypeTga));
    EXPECT_FALSE(img.loadFromFile(path("none.jpg").c_str(), ImageTypeJpeg));
    // Only the last failed load is checked; it too leaves the image empty.
    EXPECT_EQ(img.pixels(), nullptr);
}

TEST_F(CodecFiles, JpegWriteDropsAlpha)
{
    Image img;
    ASSERT_TRUE(img.create(16, 16));
    // Read as 0xAARRGGBB: alpha 0x40, red 0xC0, green 0x80, blue 0x20. JPEG keeps no alpha, so
    // pixel (1, 1) reads back opaque with its colours within 2.
    img.fill(0x40C08020); // alpha 0x40
    const std::string file = path("out.jpg");
    ASSERT_TRUE(img.save(file.c_str(), ImageTypeJpeg));
    Image back;
    ASSERT_TRUE(back.loadFromFile(file.c_str(), ImageTypeJpeg));
    ASSERT_EQ(back.width(), 16);
    uint32_t p = back.pixels()[17];
    EXPECT_EQ(alpha(p), 255);
    EXPECT_NEAR(red(p), 0xC0, 2);
    EXPECT_NEAR(green(p), 0x80, 2);
    EXPECT_NEAR(blue(p), 0x20, 2);
}

TEST(ImageSave, FullDiskIsAFailedWrite)
{
    // Writes to /dev/full fail for lack of space, so both PNG and JPEG saves must report failure;
    // the test is skipped where the device does not exist.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    Image img;
    ASSERT_TRUE(img.create(64, 64));
    EXPECT_FALSE(img.save("/dev/full", ImageTypePng));
    EXPECT_FALSE(img.save("/dev/full", ImageTypeJpeg));
}

} // namespace
