// What pays for a JPEG's picture: the bytes of its scans that the decoder
// reads, not markers, tables, comments, fill, restart markers, bytes past the
// end of the image, nor bytes inside a scan that the decoder skips unread.
#include "engine/graphics/image.h"
#include "tests/graphics/image_encoders.h"
#include "tests/graphics/temp_dir.h"
#include "tests/peak_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool load(Image& img, const std::string& data)
{
    return img.loadFromMemory(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), ImageTypeJpeg);
}

// A segment: marker, big-endian length (itself included), body.
std::string segment(uint8_t code, const std::string& body)
{
    const size_t n = body.size() + 2;
    return std::string{'\xFF', char(code), char(n >> 8), char(n & 0xFF)} + body;
}

// The offset of the first marker `code` (0xFF then code) from `from` on.
size_t markerAt(const std::string& jpeg, uint8_t code, size_t from = 0)
{
    return jpeg.find(std::string{'\xFF', char(code)}, from);
}

// The segment at `at` and its length field.
size_t segmentEnd(const std::string& jpeg, size_t at)
{
    return at + 2 + (size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]));
}

std::string insertAt(std::string jpeg, size_t at, const std::string& bytes) { return jpeg.insert(at, bytes); }

// The end-of-image marker closes what the encoders write.
std::string beforeEnd(const std::string& jpeg, const std::string& bytes)
{
    return insertAt(jpeg, jpeg.size() - 2, bytes);
}

// A table segment (quantisation 0xDB or Huffman 0xC4) as large as a segment
// gets: the file's first table of that kind defined over and over, so the
// picture decodes as before. The first table's length comes from the segment
// (one quantisation table of 8-bit values, or one Huffman table).
std::string largestTableSegment(const std::string& jpeg, uint8_t code)
{
    const size_t at = markerAt(jpeg, code) + 4;
    size_t table = 65;
    if (code == 0xC4) {
        table = 17;
        for (int i = 1; i <= 16; ++i)
            table += uint8_t(jpeg[at + size_t(i)]);
    }
    std::string body;
    while (body.size() + table <= 65533)
        body += jpeg.substr(at, table);
    return segment(code, body);
}

std::string afterFirst(const std::string& jpeg, uint8_t code, const std::string& bytes)
{
    return insertAt(jpeg, segmentEnd(jpeg, markerAt(jpeg, code)), bytes);
}

std::string restartMarkers(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += std::string{'\xFF', char(0xD0 + i % 8)};
    return out;
}

using JpegScanData = TempDirTest;

// A few hundred bytes of an arithmetic-coded grey picture (or a Huffman-coded
// one, or a progressive colour one) claiming millions of pixels, made long
// enough by bytes that are no scan data for a count of the file's length to
// let them through: each used to decode, at 70 to 350 MB. Now each is
// refused, from memory and from a file, within a few megabytes: before its
// picture is made, or once the decoder skips the bytes (then after the free
// megapixel and what its own data pays for).
TEST_F(JpegScanData, BytesThatAreNoScanDataPayNothing)
{
    const JpegCoding grey = {.quality = 90, .arithmetic = true};
    const std::string arith = withSides(encodeJpeg(64, 64, 1, {120}, grey), 8192, 8192);
    // Flat, so that its own data pays for next to nothing.
    const std::string restarts = withSides(
        encodeJpegRows(64, 64, 1, [](int, uint8_t* row) { std::memset(row, 120, 64); },
                       {.quality = 90, .arithmetic = true, .restartInterval = 8}),
        4096, 4096);
    const std::string huffman = withSides(encodeJpeg(64, 64, 1, {120}, {.quality = 90}), 4096, 8192);
    const JpegCoding progressive = {.quality = 90, .progressive = true, .arithmetic = true, .fullChroma = true};
    const std::string colour = encodeJpeg(64, 64, 3, {120, 130, 140}, progressive);
    const std::string large = withSides(colour, 8192, 8192);
    const std::string zeros(3971, '\0');
    struct Case { const char* name; std::string jpeg; } cases[] = {
        {"3,971 zero bytes after the end of the image", arith + zeros},
        {"a comment of 3,971 bytes", insertAt(arith, 2, segment(0xFE, zeros))},
        {"an application segment of 60 KB", insertAt(arith, 2, segment(0xE1, std::string(60000, 'a')))},
        {"a quantisation table segment of the largest size", afterFirst(arith, 0xDB, largestTableSegment(arith, 0xDB))},
        {"4 KB of fill bytes before the end of the image", beforeEnd(arith, std::string(4096, '\xFF'))},
        {"2,000 restart markers in a scan without restarts", beforeEnd(arith, restartMarkers(2000))},
        {"4 KB of zeros before the first restart marker",
         insertAt(restarts, markerAt(restarts, 0xD0), std::string(4096, '\0'))},
        {"two Huffman table segments of the largest size",
         afterFirst(huffman, 0xC4, largestTableSegment(huffman, 0xC4) + largestTableSegment(huffman, 0xC4))},
        {"progressive, a comment of 16 KB", insertAt(large, 2, segment(0xFE, std::string(16384, 'c')))},
    };
    for (const Case& c : cases) {
        Image fromFile, img;
        EXPECT_FALSE(fromFile.loadFromFile(write("padded.jpg", c.jpeg).c_str(), ImageTypeJpeg)) << c.name;
        fromFile.clear();
        const long grown = PeakMemory::growthKb([&] { EXPECT_FALSE(load(img, c.jpeg)) << c.name; });
        EXPECT_EQ(img.pixels(), nullptr) << c.name;
        EXPECT_LT(grown, 32 * 1024) << c.name << ", " << c.jpeg.size() << " bytes";
    }
}

// The same pieces around the scans of a real picture change nothing: it
// still loads, to the same pixels, from memory and from a file.
TEST_F(JpegScanData, RealPicturesKeepTheirSegments)
{
    for (bool arithmetic : {false, true}) {
        const std::string plain = encodeGrainyJpeg(1280, 1024, 3, {.quality = 80, .arithmetic = arithmetic});
        std::string dressed = insertAt(plain, 2, segment(0xE1, std::string(60000, 'a')) + segment(0xFE, "made here"));
        dressed = afterFirst(dressed, 0xDB, largestTableSegment(dressed, 0xDB));
        dressed = beforeEnd(dressed, std::string(64, '\xFF')) + std::string(5000, '\0');
        Image want, got, fromFile;
        ASSERT_TRUE(load(want, plain)) << arithmetic;
        ASSERT_TRUE(load(got, dressed)) << arithmetic;
        ASSERT_TRUE(fromFile.loadFromFile(write("dressed.jpg", dressed).c_str(), ImageTypeJpeg)) << arithmetic;
        for (const Image* img : {&got, &fromFile}) {
            ASSERT_EQ(img->width(), 1280);
            ASSERT_EQ(img->height(), 1024);
            EXPECT_EQ(0, std::memcmp(img->pixels(), want.pixels(), size_t(1280) * 1024 * 4)) << arithmetic;
        }
    }
}

// The DC, then each AC coefficient alone: 64 scans of a grey picture.
std::vector<jpeg_scan_info> scanPerCoefficient()
{
    std::vector<jpeg_scan_info> scans = {{1, {0}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k)
        scans.push_back({1, {0}, k, k, 0, 0});
    return scans;
}

// Each scan of a progressive file is a pass over the whole picture, and with
// arithmetic coding a pass can cost next to no data: past a hundred free
// megapixel passes, a file holds no more scans than its scan data pays for. A
// grey 1536 x 1536 picture in 64 scans (151 million pixel passes) needs 700
// bytes of scans: a comment of 32 KB pays for none of them (it used to pay for
// all), the scans of a grainy picture do.
TEST(JpegScanPasses, ScansArePaidForByScanData)
{
    const JpegCoding coding = {.quality = 90, .scans = scanPerCoefficient(), .arithmetic = true};
    JpegCoding padded = coding;
    padded.padding = 32 << 10;
    struct Case { const char* name; std::string jpeg; bool loads; } cases[] = {
        {"smooth, with a comment", withSides(encodeJpeg(64, 64, 1, {120}, padded), 1536, 1536), false},
        {"grainy", encodeGrainyJpeg(1536, 1536, 1, coding), true},
    };
    for (const Case& c : cases) {
        Image img;
        EXPECT_EQ(load(img, c.jpeg), c.loads) << c.name << ", " << c.jpeg.size() << " bytes";
        EXPECT_EQ(img.width(), c.loads ? 1536 : 0) << c.name;
    }
}

} // namespace
