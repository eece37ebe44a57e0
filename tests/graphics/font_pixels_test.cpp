// Font output pixel for pixel: every text of the table, in every look the font
// gives (plain, gradient, outlined, hollow, and the black copy under a white or
// gradient one that makes the game's shadows), must render to the very picture
// that FreeType's own glyphs give by the layout rules in the same run; and the
// measure must match the picture.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"
#include "tests/graphics/text_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kSerifItalic[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf";
const char kTerminus[] = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

using text_reference::Picture;
using text_reference::Style;

enum Look { Plain, Gradient, Outline, Hollow, Shadow, GradientShadow };

struct Case {
    const char* face;
    const char* text;
    int size;
    Look look;
    bool utf8;
};

// The shadow's offset, as the game draws its texts.
constexpr int kShadow = 4;

// The style of the case's top copy (the only copy but for shadows).
Style styleOf(const Case& c)
{
    Style s;
    s.size = c.size;
    s.utf8 = c.utf8;
    s.colour = s.gradientEnd = c.look == Shadow ? 0xFFFFFF : 0x20C040;
    if (c.look == Gradient || c.look == GradientShadow) {
        s.colour = 0xFF0000;
        s.gradientEnd = 0xFFFFFF;
    }
    if (c.look == Outline || c.look == Hollow) {
        s.outline = c.size / 10 + 1;
        s.outlineColour = 0x3050A0;
        s.hollow = c.look == Hollow;
    }
    return s;
}

// Sets the whole style, so a font reused from the case before keeps nothing of it.
void apply(Font& f, const Style& s)
{
    f.setSize(s.size);
    f.setUtf8(s.utf8);
    f.setOutline(s.outline, s.outlineColour, s.hollow);
    f.setGradient(s.colour, s.gradientEnd);
}

Picture fromImage(const Image& img)
{
    Picture p;
    p.width = img.width();
    p.height = img.height();
    p.pixels.assign(img.pixels(), img.pixels() + size_t(img.width()) * size_t(img.height()));
    return p;
}

// A shadowed text as the game composes it: the black copy kShadow pixels down,
// then the top copy kShadow pixels right, on a transparent canvas.
Picture shadowed(const Picture& black, const Picture& top)
{
    Picture canvas;
    canvas.width = std::max(black.width, top.width) + kShadow;
    canvas.height = std::max(black.height, top.height) + kShadow;
    canvas.pixels.assign(size_t(canvas.width) * size_t(canvas.height), 0);
    for (int y = 0; y < black.height; ++y)
        for (int x = 0; x < black.width; ++x)
            text_reference::blend(canvas.at(x, y + kShadow), black.pixels[size_t(y * black.width + x)]);
    for (int y = 0; y < top.height; ++y)
        for (int x = 0; x < top.width; ++x)
            text_reference::blend(canvas.at(x + kShadow, y), top.pixels[size_t(y * top.width + x)]);
    return canvas;
}

// The font's picture of the case, through a font that has drawn the cases before.
Picture rendered(Font& f, const Case& c)
{
    const Style s = styleOf(c);
    Image img;
    if (c.look != Shadow && c.look != GradientShadow) {
        apply(f, s);
        f.renderText(c.text, &img);
        return fromImage(img);
    }
    Style black = s;
    black.colour = black.gradientEnd = 0x000000;
    apply(f, black);
    f.renderText(c.text, &img);
    const Picture under = fromImage(img);
    apply(f, s);
    f.renderText(c.text, &img);
    return shadowed(under, fromImage(img));
}

Picture expected(const Case& c)
{
    const Style s = styleOf(c);
    if (c.look != Shadow && c.look != GradientShadow)
        return text_reference::render(c.face, c.text, s);
    Style black = s;
    black.colour = black.gradientEnd = 0x000000;
    return shadowed(text_reference::render(c.face, c.text, black), text_reference::render(c.face, c.text, s));
}

const Case kCases[] = {
    {kSans, "Hello, World", 12, Plain, false},
    {kSans, "Score 1234567890", 20, Shadow, false},
    {kSans, "Fran\xE7" "ais\n\nEnglish", 60, Shadow, false},
    {kSans, "jamais 203 ! AVWAY fiffl", 30, Gradient, false},
    {kSans, "caf\xC3\xA9 \xE2\x82\xAC 9\tx", 24, Gradient, true},
    {kSans, "1. Player 99999", 24, GradientShadow, false},
    {kSans, "aaaa bbbb aaaa", 15, Outline, false},
    {kSans, "Next: 12 lines", 20, Shadow, false},
    {kSans, "Outline O", 40, Hollow, false},
    {kSerifItalic, "fjord Wavy quality", 33, Plain, false},
    {kSerifItalic, "ff\nline two\n", 18, Outline, false},
    {kSerifItalic, "Statistics", 24, GradientShadow, false},
    {kTerminus, "Bitmap 12 px", 12, Plain, false},
    {kTerminus, "Strike 24", 24, Gradient, false},
    {kTerminus, "Shadow 16", 16, Shadow, false},
};

TEST(FontPixels, TextsRenderAsFreeTypeDrawsThem)
{
    // One font a face, reused from case to case as the game reuses its one font.
    std::map<std::string, Font> fonts;
    for (const Case& c : kCases) {
        Font& f = fonts[c.face];
        if (!f.isLoaded()) {
            ASSERT_TRUE(f.loadFromFile(c.face)) << c.face;
        }
        const Picture want = expected(c);
        ASSERT_GT(want.width, 2 * c.size) << c.text;
        const Picture got = rendered(f, c);
        ASSERT_EQ(got.width, want.width) << c.text;
        ASSERT_EQ(got.height, want.height) << c.text;
        int wrong = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x)
                if (got.pixels[size_t(y * want.width + x)] != want.pixels[size_t(y * want.width + x)] && wrong++ == 0) {
                    firstX = x;
                    firstY = y;
                }
        EXPECT_EQ(wrong, 0) << c.text << ": first at (" << firstX << ", " << firstY << ")";
        int w = -1, h = -1;
        f.measureText(c.text, &w, &h);
        const int shadow = c.look == Shadow || c.look == GradientShadow ? kShadow : 0;
        EXPECT_EQ(w + shadow, got.width) << c.text;
        EXPECT_EQ(h + shadow, got.height) << c.text;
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
