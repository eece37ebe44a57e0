// Font output pinned pixel for pixel: every text of the table must render to
// the very picture it gave before measuring and drawing were made faster
// (sizes and a hash of all pixels), and the measure must match the picture.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kSerifItalic[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";
const char kTerminus[] = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// FNV-1a over the pixels, so one number stands for the whole picture.
uint64_t pixelHash(const Image& img)
{
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < img.width() * img.height(); ++i) {
        h ^= img.pixels()[i];
        h *= 1099511628211ull;
    }
    return h;
}

enum Look { Plain, Gradient, Outline, Hollow };

struct Case {
    const char* face;
    const char* text;
    int size;
    Look look;
    bool utf8;
    int w, h;
    uint64_t hash;
};

void style(Font& f, const Case& c)
{
    f.setSize(c.size);
    f.setUtf8(c.utf8);
    f.setColor(0x20C040);
    if (c.look == Gradient)
        f.setGradient(0xFF0000, 0xFFFFFF);
    if (c.look == Outline || c.look == Hollow)
        f.setOutline(c.size / 10 + 1, 0x3050A0, c.look == Hollow);
}

const Case kCases[] = {
    {kSans, "Hello, World", 12, Plain, false, 72, 13, 0xaaebed2e9ba4ee63ull},
    {kSans, "Score 1234567890", 20, Plain, false, 193, 20, 0x51aebc7ea2190873ull},
    {kSans, "Fran\xE7" "ais\n\nEnglish", 60, Plain, false, 256, 222, 0xfe1729356db373c3ull},
    {kSans, "jamais 203 ! AVWAY fiffl", 30, Gradient, false, 368, 36, 0x56c04412bcbe4da9ull},
    {kSans, "caf\xC3\xA9 \xE2\x82\xAC 9\tx", 24, Gradient, true, 159, 24, 0xbb8c9f5eff56272aull},
    {kSans, "aaaa bbbb aaaa", 15, Outline, false, 126, 19, 0x9007c97ccde40213ull},
    {kSans, "Outline O", 40, Hollow, false, 200, 50, 0xd2b04bf31981d533ull},
    {kSerifItalic, "fjord Wavy quality", 33, Plain, false, 305, 41, 0x897c35a67ed505d9ull},
    {kSerifItalic, "ff\nline two\n", 18, Outline, false, 78, 70, 0x49ed53be2d20a161ull},
    {kTerminus, "Bitmap 12 px", 12, Plain, false, 72, 14, 0x6e0df789a4d72403ull},
    {kTerminus, "Strike 24", 24, Gradient, false, 108, 29, 0xdad03516cdaa5001ull},
};

TEST(FontPixels, TextsRenderAsBefore)
{
    const bool record = std::getenv("TM_RECORD_FONT_PIXELS") != nullptr;
    for (const Case& c : kCases) {
        Font f;
        ASSERT_TRUE(f.loadFromFile(c.face)) << c.face;
        style(f, c);
        Image img;
        f.renderText(c.text, &img);
        int w = -1, h = -1;
        f.measureText(c.text, &w, &h);
        if (record) {
            std::printf("    {%s, \"%s\", %d, %d, %s, %d, %d, 0x%016llxull},\n", c.face, c.text, c.size, int(c.look),
                        c.utf8 ? "true" : "false", img.width(), img.height(), (unsigned long long)pixelHash(img));
            continue;
        }
        EXPECT_EQ(img.width(), c.w) << c.text;
        EXPECT_EQ(img.height(), c.h) << c.text;
        EXPECT_EQ(pixelHash(img), c.hash) << c.text;
        EXPECT_EQ(w, img.width()) << c.text;
        EXPECT_EQ(h, img.height()) << c.text;
    }
}

// The measure alone must give the size the picture gets, glyph by glyph, for
// every printable Latin-1 character at a spread of sizes and in both kinds of face.
TEST(FontPixels, MeasureMatchesTheRenderedSize)
{
    struct Face { const char* path; std::vector<int> sizes; } faces[] = {
        {kSans, {7, 12, 15, 20, 24, 33, 60, 80}},
        {kSerifItalic, {9, 18, 41}},
        {kTerminus, {12, 16, 32}},
    };
    for (const Face& face : faces) {
        Font f;
        ASSERT_TRUE(f.loadFromFile(face.path));
        for (int size : face.sizes) {
            f.setSize(size);
            for (int c = 0x21; c <= 0xFF; ++c) {
                if (c >= 0x7F && c < 0xA1)
                    continue;
                const char text[] = {'x', char(c), char(c), '\n', char(c), 0};
                Image img;
                f.renderText(text, &img);
                int w = -1, h = -1;
                f.measureText(text, &w, &h);
                EXPECT_EQ(w, img.width()) << face.path << " size " << size << " char " << c;
                EXPECT_EQ(h, img.height()) << face.path << " size " << size << " char " << c;
            }
        }
    }
}

} // namespace
