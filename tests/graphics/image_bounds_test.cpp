// What the image readers may cost: pictures are bounded by their pixel count
// (not their sides), a tiny file cannot make a reader buffer a huge chunk or
// decode scan after scan, and the data must be able to hold the picture.
#include "engine/graphics/image.h"
#include "tests/graphics/image_encoders.h"
#include "tests/graphics/temp_dir.h"
#include "tests/peak_memory.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

bool load(Image& img, const std::string& data, int type)
{
    return img.loadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), type);
}

TEST(ImageBounds, LongThinPicturesLoad)
{
    const int w = 10000, h = 16;
    const std::string png = encodePng({w, h, PNG_COLOR_TYPE_RGB, 8, false, std::vector<uint8_t>(size_t(w) * h * 3, 90)});
    const std::string jpeg = encodeJpeg(w, h, 3, {30, 60, 90}, {.quality = 80});
    const std::string tga = makeTga(w, h, 24, std::string(size_t(w) * h * 3, '\x5A'));
    const std::string tall = makeTga(2, 40000, 8, std::string(80000, '\x11'));
    struct Case { const char* name; const std::string& data; int type, w, h; } cases[] = {
        {"png", png, ImageTypePng, w, h},
        {"jpeg", jpeg, ImageTypeJpeg, w, h},
        {"tga", tga, ImageTypeTga, w, h},
        {"tall tga", tall, ImageTypeTga, 2, 40000},
    };
    for (const Case& c : cases) {
        Image img;
        ASSERT_TRUE(load(img, c.data, c.type)) << c.name;
        EXPECT_EQ(img.width(), c.w) << c.name;
        EXPECT_EQ(img.height(), c.h) << c.name;
        EXPECT_EQ(img.pixels()[size_t(c.w) * c.h - 1] >> 24, 255u) << c.name;
    }
}

TEST(ImageBounds, MorePixelsThanTheLargestTextureAreRefused)
{
    // A real 10,000 x 10,000 1-bit picture: 100 million pixels, 400 MB as RGBA.
    const int side = 10000;
    const std::string png =
        encodePng({side, side, PNG_COLOR_TYPE_GRAY, 1, false, std::vector<uint8_t>(size_t(side) * (side / 8), 0)});
    Image img;
    ASSERT_TRUE(img.create(2, 2));
    EXPECT_FALSE(load(img, png, ImageTypePng));
    EXPECT_EQ(img.pixels(), nullptr);
}

using ImageBoundFiles = TempDirTest;

// A w x h RGBA PNG of zeros whose data holds only its first rows: a whole
// picture of those rows, its header then made to claim h rows.
std::string pngCutAfterRows(int w, int h, int rows)
{
    std::string png = encodePng({w, rows, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, std::vector<uint8_t>(size_t(w) * rows * 4, 0)});
    for (int i = 0; i < 4; ++i)
        png[20 + i] = char(uint32_t(h) >> (24 - 8 * i));
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char(crc >> (24 - 8 * i));
    return png;
}

// A PNG claiming more rows than its compressed data can hold is refused
// before its picture is made, from memory and from a file: a few kilobytes
// claiming 8192 x 8192 cost no 256 MiB picture.
TEST_F(ImageBoundFiles, PngLargerThanItsDataIsRefused)
{
    const std::string png = pngCutAfterRows(8192, 8192, 64);
    ASSERT_LT(png.size(), 64u * 1024);
    const std::string file = write("cut.png", png);
    Image img;
    const long grown = PeakMemory::growthKb([&] {
        EXPECT_FALSE(load(img, png, ImageTypePng));
        EXPECT_FALSE(img.loadFromFile(file.c_str(), ImageTypePng));
    });
    EXPECT_LT(grown, 32 * 1024);
    // The same rows whole still load.
    ASSERT_TRUE(load(img, encodePng({8192, 64, PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
                                     std::vector<uint8_t>(size_t(8192) * 64 * 4, 0)}), ImageTypePng));
    EXPECT_EQ(img.height(), 64);
}

// The 115-byte PNG whose sPLT chunk claims 0x5F000000 bytes: libpng used to
// buffer (and clear) 1.5 GB for it on every load before finding the data short.
const unsigned char kSpltPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x01, 0x03, 0x00, 0x00, 0x00, 0x49, 0xb4, 0xe8,
    0xb7, 0x00, 0x00, 0x00, 0x04, 0x67, 0x41, 0x4d, 0x41, 0x00, 0x01, 0x3d, 0x86, 0xa0, 0x30, 0xe8,
    0x96, 0x5f, 0x00, 0x00, 0x00, 0x73, 0x50, 0x4c, 0x54, 0x45, 0xee, 0xff, 0x22, 0x22, 0x66, 0xff,
    0x6c, 0x1a, 0xd2, 0x26, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xe0,
    0x07, 0x02, 0x06, 0x34, 0xe2, 0x03, 0x10, 0x01, 0x00, 0xa0, 0x13, 0x03, 0xa4, 0x0e, 0x00, 0xbb,
    0x1f, 0x3f, 0xc1, 0x93, 0x82, 0x66, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae,
    0x42, 0x60, 0x82,
};

TEST_F(ImageBoundFiles, HugeAncillaryChunkCostsNoMemory)
{
    const std::string png(reinterpret_cast<const char*>(kSpltPng), sizeof kSpltPng);
    const std::string file = write("splt.png", png);
    Image img;
    const long grown = PeakMemory::growthKb([&] {
        EXPECT_FALSE(load(img, png, ImageTypePng));
        EXPECT_FALSE(img.loadFromFile(file.c_str(), ImageTypePng));
    });
    EXPECT_EQ(img.pixels(), nullptr);
    // A few megabytes of slack for the allocator; the old cost was 1.5 GB.
    EXPECT_LT(grown, 32 * 1024);
}

// A sequential picture whose components come one after another, a scan each.
std::vector<jpeg_scan_info> scanPerComponent(int components)
{
    std::vector<jpeg_scan_info> scans;
    for (int c = 0; c < components; ++c)
        scans.push_back({1, {c}, 0, 63, 0, 0});
    return scans;
}

// The DC of every component, then each AC coefficient of each component alone.
std::vector<jpeg_scan_info> scanPerCoefficient(int components)
{
    std::vector<jpeg_scan_info> scans = {{components, {0, 1, 2, 3}, 0, 0, 0, 0}};
    for (int c = 0; c < components; ++c)
        for (int k = 1; k < 64; ++k)
            scans.push_back({1, {c}, k, k, 0, 0});
    return scans;
}

// A JPEG cut short decodes as far as its data goes, but a few hundred bytes
// claiming 64 million pixels are refused before the library fills them all
// in, whatever the coding: arithmetic coding squeezes a flat picture to almost
// nothing (125 bytes for a grey 8192 x 8192 one), and a progressive picture
// also holds all its coefficients while its scans arrive.
TEST_F(ImageBoundFiles, JpegFarLargerThanItsDataIsRefused)
{
    struct Case { const char* name; int components; JpegCoding coding; bool grainy = false; } cases[] = {
        {"huffman, colour", 3, {.quality = 90}},
        {"arithmetic, grey", 1, {.quality = 90, .arithmetic = true}},
        {"arithmetic, grey, 64 scans", 1, {.quality = 90, .scans = scanPerCoefficient(1), .arithmetic = true}},
        {"arithmetic, colour 4:4:4, progressive", 3,
         {.quality = 90, .progressive = true, .arithmetic = true, .fullChroma = true}},
        // Not progressive, but in three scans it holds the whole picture's
        // coefficients all the same: the scans of a grainy picture, which
        // would pay for a single scan's 8192 x 8192, do not pay for these.
        {"arithmetic, colour 4:4:4, a scan per component", 3,
         {.quality = 90, .scans = scanPerComponent(3), .arithmetic = true, .fullChroma = true}, true},
    };
    Image img;
    for (const Case& c : cases) {
        const std::string small = c.grainy ? encodeGrainyJpeg(96, 96, c.components, c.coding)
                                           : encodeJpeg(64, 64, c.components, {120, 130, 140}, c.coding);
        if (c.grainy) { // between 4 and 16 KB of scans, with a few hundred bytes of tables
            ASSERT_GT(small.size(), 5000u);
            ASSERT_LT(small.size(), 16000u);
        }
        const std::string huge = withSides(small, 8192, 8192);
        const std::string file = write("huge.jpg", huge);
        const long grown = PeakMemory::growthKb([&] {
            EXPECT_FALSE(load(img, huge, ImageTypeJpeg)) << c.name;
            EXPECT_FALSE(img.loadFromFile(file.c_str(), ImageTypeJpeg)) << c.name;
        });
        EXPECT_LT(grown, 32 * 1024) << c.name << ", " << huge.size() << " bytes";
        // Within a megapixel any cut still decodes.
        ASSERT_TRUE(load(img, withSides(small, 1024, 1024), ImageTypeJpeg)) << c.name;
        EXPECT_EQ(img.width(), 1024);
    }
    ASSERT_TRUE(load(img, encodeJpeg(2048, 1024, 1, {40}, {.quality = 50}), ImageTypeJpeg));
    EXPECT_EQ(img.width(), 2048);
}

// A picture with the look of a photo: broad shapes under a fine grain; or
// without grain and with only the broadest shapes, a drawn sky-like backdrop.
void pictureRow(int y, uint8_t* row, int width, bool photo)
{
    for (int x = 0; x < width; ++x) {
        const uint32_t hash = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u);
        const double grain = photo ? double(hash % 13) - 6 : 0;
        const double shape = photo ? 70 * std::sin(x / 331.0) * std::cos(y / 517.0) + 30 * std::sin((x + 2 * y) / 97.0)
                                   : 0.04 * y + 25 * std::sin(x / 900.0) * std::cos(y / 1300.0);
        const auto sample = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
        row[3 * x] = sample(60 + shape + grain);
        row[3 * x + 1] = sample(90 + 0.6 * shape - grain);
        row[3 * x + 2] = sample(220 - 0.5 * shape + grain);
    }
}

// Large pictures as cameras and paint programs make them keep loading in every
// coding: a 4096 x 4096 photo and a drawn backdrop, baseline and progressive,
// Huffman and arithmetic. The backdrop packs about 950 pixels a byte with
// arithmetic coding (270 progressive) and 160 with Huffman, as smooth real
// pictures do.
TEST(ImageBounds, LargeRealPicturesLoadInEveryCoding)
{
    const int side = 4096;
    const size_t rowBytes = size_t(side) * 3;
    std::vector<uint8_t> picture(rowBytes * side);  // drawn once, coded four ways
    for (bool photo : {true, false}) {
        for (int y = 0; y < side; ++y)
            pictureRow(y, picture.data() + rowBytes * size_t(y), side, photo);
        for (bool progressive : {false, true})
            for (bool arithmetic : {false, true}) {
                const JpegCoding coding = {.quality = photo ? 85 : 50, .progressive = progressive, .arithmetic = arithmetic};
                const std::string jpeg = encodeJpegRows(
                    side, side, 3,
                    [&](int y, uint8_t* row) { std::memcpy(row, picture.data() + rowBytes * size_t(y), rowBytes); },
                    coding);
                Image img;
                ASSERT_TRUE(load(img, jpeg, ImageTypeJpeg))
                    << (photo ? "photo" : "backdrop") << " progressive " << progressive << " arithmetic " << arithmetic
                    << ", " << double(side) * side / double(jpeg.size()) << " pixels a byte";
                EXPECT_EQ(img.height(), side);
            }
    }
}

// The DC, then every AC coefficient alone, first its high bits, then its last bit.
std::vector<jpeg_scan_info> scanPerCoefficientBit()
{
    std::vector<jpeg_scan_info> scans = {{1, {0}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0}, k, k, 0, 1});
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0}, k, k, 1, 0});
    return scans;
}

// A progressive JPEG may split its data into any number of scans, each a pass
// over the picture; far more than any encoder writes are refused.
TEST(ImageBounds, JpegWithEndlessScansIsRefused)
{
    Image img;
    const std::string usual = encodeJpeg(64, 48, 1, {90}, {.quality = 90, .progressive = true});
    ASSERT_TRUE(load(img, usual, ImageTypeJpeg));
    EXPECT_EQ(img.width(), 64);
    const std::string many = encodeJpeg(64, 48, 1, {90}, {.quality = 90, .scans = scanPerCoefficientBit()});
    EXPECT_FALSE(load(img, many, ImageTypeJpeg));
    EXPECT_EQ(img.pixels(), nullptr);
}

} // namespace
