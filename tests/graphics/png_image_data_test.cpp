// What pays for a PNG's picture: the data of the image data chunks libpng
// inflates for its rows, not text, profiles, unknown chunks, image data
// chunks it never reaches, empty ones, nor anything after the end.
#include "engine/graphics/image.h"
#include "tests/graphics/image_encoders.h"
#include "tests/graphics/temp_dir.h"
#include "tests/peak_memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool load(Image& img, const std::string& png)
{
    return img.loadFromMemory(reinterpret_cast<const uint8_t*>(png.data()), uint32_t(png.size()), ImageTypePng);
}

std::string idat(const std::string& data) { return pngChunk("IDAT", data); }
std::string zeros(size_t n) { return std::string(n, '\0'); }

// Ancillary chunks of every kind libpng passes over (compressed text whose
// text would take some 56 MB, text, a colour profile, one with a wrong CRC,
// a private chunk and an animation's frame data), each within the 64 KB
// libpng takes for a chunk, together at least `bytes` long.
std::string ancillaryChunks(size_t bytes)
{
    static const std::vector<std::string> kinds = [] {
        const std::string z = zlibOf(zeros(56u << 20));
        const std::string nul(1, '\0');
        return std::vector<std::string>{
            pngChunk("zTXt", "Comment" + nul + nul + z),
            pngChunk("iTXt", "Comment" + nul + "\x01" + nul + "en" + nul + nul + z),
            pngChunk("iCCP", "profile" + nul + nul + z),
            pngChunk("tEXt", "Comment" + nul + std::string(z.size(), 'c'), true),
            pngChunk("prVt", std::string(z.size(), 'p')),
            pngChunk("fdAT", pngNumber(1) + z),
        };
    }();
    std::string out;
    for (size_t i = 0; out.size() < bytes; ++i)
        out += kinds[i % kinds.size()];
    return out;
}

// Where bytes that are not the picture's data go: `start` is the signature
// and header, `stream` the real image data, `pad` how many bytes to add.
struct Placement {
    const char* name;
    std::string (*make)(const std::string& start, const std::string& stream, size_t pad);
};
const Placement kPlacements[] = {
    {"ancillary chunks before the image data",
     [](const std::string& s, const std::string& z, size_t pad) { return s + ancillaryChunks(pad) + idat(z) + kPngEnd; }},
    {"ancillary chunks after the image data",
     [](const std::string& s, const std::string& z, size_t pad) { return s + idat(z) + ancillaryChunks(pad) + kPngEnd; }},
    {"one text chunk after the image data",
     [](const std::string& s, const std::string& z, size_t pad) {
         return s + idat(z) + pngChunk("tEXt", "Comment" + std::string(1, '\0') + std::string(pad, 't')) + kPngEnd;
     }},
    {"bytes after the end",
     [](const std::string& s, const std::string& z, size_t pad) { return s + idat(z) + kPngEnd + zeros(pad); }},
    {"image data after another chunk",
     [](const std::string& s, const std::string& z, size_t pad) {
         return s + idat(z) + pngChunk("tEXt", "a") + idat(zeros(pad)) + kPngEnd;
     }},
    {"empty image data chunks",
     [](const std::string& s, const std::string& z, size_t pad) {
         std::string png = s + idat(z);
         for (size_t n = 0; n < pad; n += 12)
             png += idat("");
         return png + kPngEnd;
     }},
    {"the stream in one-byte chunks",
     [](const std::string& s, const std::string& z, size_t pad) {
         std::string png = s;
         for (char c : z)
             png += idat(std::string(1, c));
         for (size_t n = z.size() * 13; n < pad; n += 12)
             png += idat("");
         return png + kPngEnd;
     }},
};

// Pictures claiming 8192 x 8192 pixels (256 MB) whose image data holds only
// their first rows (of zeros, which any layout takes): RGBA as in the issue's
// example, 1-bit grey (the most pixels for its data), a palette, 16 bits a
// sample, and interlaced (its first pass reaches every eighth row).
struct Kind {
    const char* name;
    int depth, colourType;
    bool interlaced;
    size_t rowBytes; // of the rows held: a filter byte and the samples
    size_t packed;   // of the whole picture, the bytes its rows take
};
constexpr uint64_t kSide = 8192;
const Kind kKinds[] = {
    {"rgba", 8, PNG_COLOR_TYPE_RGB_ALPHA, false, 1 + kSide * 4, kSide * (1 + kSide * 4)},
    {"grey 1-bit", 1, PNG_COLOR_TYPE_GRAY, false, 1 + kSide / 8, kSide * (1 + kSide / 8)},
    {"palette", 8, PNG_COLOR_TYPE_PALETTE, false, 1 + kSide, kSide * (1 + kSide)},
    {"rgba 16-bit", 16, PNG_COLOR_TYPE_RGB_ALPHA, false, 1 + kSide * 8, kSide * (1 + kSide * 8)},
    {"rgba interlaced", 8, PNG_COLOR_TYPE_RGB_ALPHA, true, 1 + kSide / 8 * 4, kSide * (1 + kSide * 4)},
};

using PngImageData = TempDirTest;

// Loads the picture from memory and from a file, which must both fail, and
// returns the growth of the peak memory meanwhile, in KiB.
long refusalCostKb(const std::string& png, const std::string& file)
{
    Image img, fromFile;
    const long grown = PeakMemory::growthKb([&] {
        EXPECT_FALSE(load(img, png));
        EXPECT_FALSE(fromFile.loadFromFile(file.c_str(), ImageTypePng));
    });
    EXPECT_EQ(img.pixels(), nullptr);
    EXPECT_EQ(fromFile.pixels(), nullptr);
    return grown;
}

// A picture whose image data holds 64 rows, made as long as a count of the
// file's length needs to let it through (its rows at deflate's best ratio,
// 1032 to 1, and 4 KB more) by bytes that are no image data libpng reaches:
// each used to cost 288 MB (under AddressSanitizer) before it failed. Now
// each is refused before its picture is made, from memory and from a file.
TEST_F(PngImageData, BytesThatAreNoImageDataPayNothing)
{
    for (const Kind& k : kKinds) {
        const std::string start = pngStart(kSide, kSide, k.depth, k.colourType, k.interlaced);
        const std::string stream = zlibOf(zeros(64 * k.rowBytes));
        const size_t pad = k.packed / 1032 + 4096;
        for (const Placement& p : kPlacements) {
            const std::string png = p.make(start, stream, pad);
            ASSERT_GT(png.size(), pad) << k.name << ", " << p.name;
            const long grown = refusalCostKb(png, write("padded.png", png));
            EXPECT_LT(grown, 32 * 1024) << k.name << ", " << p.name << ", " << png.size() << " bytes";
        }
    }
}

// Bytes of the image data after the end of its stream, in its last chunk or
// in chunks of their own, are never inflated; but where they lie, only
// inflating the stream tells. They pay for a picture whose rows they cannot
// hold: it is made, but libpng stops at the stream's end, and the rows it
// never reached were never written, so they cost no memory. Under
// AddressSanitizer the picture costs its shadow too, an eighth of its size
// (32 MB); the 64 rows held take 2 MB. Before, 288 MB.
TEST_F(PngImageData, ImageDataInflateNeverTakesCostsNoRows)
{
    for (const Kind& k : kKinds) {
        const std::string start = pngStart(kSide, kSide, k.depth, k.colourType, k.interlaced);
        const std::string stream = zlibOf(zeros(64 * k.rowBytes));
        const size_t pad = k.packed / 1032 + 4096;
        for (const std::string& png : {start + idat(stream + zeros(pad)) + kPngEnd,
                                       start + idat(stream) + idat(zeros(pad)) + kPngEnd}) {
            const long grown = refusalCostKb(png, write("padded.png", png));
            EXPECT_LT(grown, 48 * 1024) << k.name << ", " << png.size() << " bytes";
        }
    }
}

// The signature and chunks up to the first image data chunk, and the data of
// all image data chunks, of a PNG as libpng writes it.
struct PngParts {
    std::string start, stream;
};
PngParts partsOf(const std::string& png)
{
    PngParts parts;
    size_t at = kPngSignature.size();
    while (at + 12 <= png.size()) {
        const size_t length = size_t(uint8_t(png[at])) << 24 | size_t(uint8_t(png[at + 1])) << 16 |
                              size_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IDAT")
            parts.stream += png.substr(at + 8, length);
        else if (parts.stream.empty())
            parts.start = png.substr(0, at + 12 + length);
        at += 12 + length;
    }
    return parts;
}

// A picture with the grain of a photo; RGBA, 16 bits a sample or interlaced.
std::string grainyPng(int w, int h, int depth, bool interlaced)
{
    PngPicture pic{w, h, PNG_COLOR_TYPE_RGB_ALPHA, depth, interlaced};
    for (int y = 0; y < h; ++y)
        for (int i = 0; i < w * 4 * depth / 8; ++i)
            pic.rows.push_back(uint8_t(((uint32_t(i) * 73856093u) ^ (uint32_t(y) * 19349663u)) % 61 + 90));
    return encodePng(pic);
}

// Real pictures keep every chunk around their image data, and image data in
// chunks of any size, empty ones among them: each still loads, to the same
// pixels, from memory and from a file. Blank pictures, whose image data is
// as small as zlib can make it, are within a few dozen bytes of what their
// rows need at deflate's best ratio, so only counting every byte of it lets
// them through.
TEST_F(PngImageData, RealPicturesKeepTheirChunks)
{
    const std::string blankRows = zeros(2048 * (1 + 2048 * 4));
    struct Picture { const char* name; PngParts parts; } pictures[] = {
        {"grainy", partsOf(grainyPng(640, 480, 8, false))},
        {"grainy, 16-bit, interlaced", partsOf(grainyPng(300, 200, 16, true))},
        {"blank 2048 x 2048", {pngStart(2048, 2048, 8, PNG_COLOR_TYPE_RGB_ALPHA, false), zlibOf(blankRows)}},
        {"blank 8192 x 512, 1-bit", {pngStart(8192, 512, 1, PNG_COLOR_TYPE_GRAY, false), zlibOf(zeros(512 * 1025))}},
        {"blank, interlaced", partsOf(encodePng({1024, 1024, PNG_COLOR_TYPE_RGB_ALPHA, 8, true,
                                                 std::vector<uint8_t>(size_t(1024) * 1024 * 4, 0)}))},
    };
    for (const Picture& pic : pictures) {
        const std::string& start = pic.parts.start;
        const std::string& z = pic.parts.stream;
        std::string pieces;
        for (size_t at = 0, n = 1; at < z.size(); at += n, n = n * 3 % 4096 + 1)
            pieces += idat(z.substr(at, n)) + idat("");
        const std::string plain = start + idat(z) + kPngEnd;
        Image want;
        ASSERT_TRUE(load(want, plain)) << pic.name;
        for (const std::string& png : {start + ancillaryChunks(200000) + idat(z) + ancillaryChunks(200000) + kPngEnd +
                                           zeros(4096),
                                       start + idat("") + pieces + kPngEnd}) {
            Image got, fromFile;
            ASSERT_TRUE(load(got, png)) << pic.name;
            ASSERT_TRUE(fromFile.loadFromFile(write("dressed.png", png).c_str(), ImageTypePng)) << pic.name;
            for (const Image* img : {&got, &fromFile}) {
                ASSERT_EQ(img->width(), want.width());
                ASSERT_EQ(img->height(), want.height());
                EXPECT_EQ(0, std::memcmp(img->pixels(), want.pixels(), size_t(want.width()) * want.height() * 4))
                    << pic.name;
            }
        }
    }
}

} // namespace
