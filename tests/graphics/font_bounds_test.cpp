// What a text may cost: glyphs far larger than the size or far from the pen
// are not drawn, the size asked (not a strike's) is the measure, and a text as
// a whole grows by a few sizes a character and a line at most.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"
#include "tests/graphics/crafted_fonts.h"
#include "tests/graphics/font_measure.h"
#include "tests/peak_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace font_measure;

// The face's bytes with its units per em set to 16: every glyph then scales
// to 128 times its size, as a damaged or hostile face can ask.
std::string shrunkenEm(const std::string& face)
{
    std::string out = face;
    const uint16_t tables = uint16_t(uint8_t(out[4]) << 8 | uint8_t(out[5]));
    for (size_t t = 0; t < tables; ++t) {
        const size_t record = 12 + 16 * t;
        if (out.compare(record, 4, "head") != 0)
            continue;
        const size_t offset = size_t(uint8_t(out[record + 8])) << 24 | size_t(uint8_t(out[record + 9])) << 16 |
                              size_t(uint8_t(out[record + 10])) << 8 | uint8_t(out[record + 11]);
        out[offset + 18] = 0;
        out[offset + 19] = 16;
    }
    return out;
}

TEST(FontBounds, GlyphsFarLargerThanTheSizeAreNotDrawn)
{
    Font f;
    ASSERT_TRUE(f.load(shrunkenEm(fileBytes(kSans)), true));
    f.setSize(40);
    Size s = measure(f, "W");
    EXPECT_LE(s.w, 16 * 40);
    EXPECT_LE(s.h, 16 * 40);
    Image img;
    ASSERT_TRUE(img.create(2, 2));
    f.renderText("WWWW", &img);
    EXPECT_LE(img.width(), 4 * 16 * 40);
    EXPECT_LE(int64_t(img.width()) * img.height(), int64_t(16 * 40) * (16 * 40) * 4);
}

// Faces of a few hundred bytes whose one glyph sits, or moves the pen, tens of
// thousands of pixels away: every text used to become a picture of hundreds
// of megabytes. Such glyphs are not drawn, as glyphs far too large are not;
// the same faces with the metrics of a real font draw the text.
TEST(FontBounds, GlyphsFarFromThePenAreNotDrawn)
{
    const char text[] = "Challenge 12 unlocked: clear four rows at once with a T piece!";
    const std::string bdf = bdfFace(8, 0, -2), trueType = trueTypeFace(600);
    struct Case { const char* name; std::string face; const std::string& sane; int size; } cases[] = {
        {"box 30,000 px below the baseline", bdfFace(8, 0, -30000), bdf, 16},
        {"box 30,000 px right of the pen", bdfFace(8, 30000, -2), bdf, 16},
        {"advance of 30,000 px", bdfFace(30000, 0, -2), bdf, 16},
        {"advance of 32,767 units", trueTypeFace(32767), trueType, 30},
        {"box 30,000 units right of the pen", trueTypeFace(600, 30000), trueType, 30},
    };
    for (const Case& c : cases) {
        Font sane, crafted;
        ASSERT_TRUE(sane.load(c.sane, true)) << c.name;
        ASSERT_TRUE(crafted.load(c.face, true)) << c.name;
        for (Font* f : {&sane, &crafted}) {
            f->setSize(c.size);
            f->setOutline(2, 0x102030, false);
        }
        Image want, got;
        sane.renderText(text, &want);
        ASSERT_GT(want.width(), 8 * c.size) << c.name;
        const long grown = PeakMemory::growthKb([&] { crafted.renderText(text, &got); });
        EXPECT_LE(int64_t(got.width()) * got.height(), int64_t(want.width()) * want.height())
            << c.name << ": " << got.width() << " x " << got.height();
        EXPECT_LT(grown, 8 * 1024) << c.name;
        const Size s = measure(crafted, text);
        EXPECT_EQ(s.w, got.width()) << c.name;
        EXPECT_EQ(s.h, got.height()) << c.name;
    }
}

// A bitmap face draws every size with the strikes it has. One whose only
// strike is 2,000 pixels drew every text asked at 12 to 40 pixels with lines
// and baselines for 2,000, and let its glyph sit up to 32,000 pixels from the
// pen: a line of text became a picture of 30,178 x 2,004 or 178 x 30,002
// pixels (520 and 47 MB with its outline), or measured 660,002 pixels wide, or
// 178 x 2,004 with the glyph by the pen. Glyph and text bounds now keep to the
// size asked: such glyphs are not drawn and such texts are refused, at no cost.
TEST(FontBounds, AStrikeOfAnotherSizePaysForNothing)
{
    struct Case { const char* name; std::string face; } cases[] = {
        {"box 28,000 px below the baseline", bdfFace(8, 0, -28000, 2000)},
        {"box 30,000 px right of the pen", bdfFace(8, 30000, -2, 2000)},
        {"advance of 30,000 px", bdfFace(30000, 0, -2, 2000)},
        {"box by the pen", bdfFace(8, 0, -2, 2000)},
    };
    for (const Case& c : cases)
        for (const char* text : {"Challenge 12 unlocked!", "Challenge 12 unlocked:\nclear four rows at once!"})
            for (int size : {12, 24, 40}) {
                Font f;
                ASSERT_TRUE(f.load(c.face, true)) << c.name;
                f.setSize(size);
                ASSERT_EQ(f.size(), 2000) << c.name;
                f.setOutline(1, 0x102030, false);
                Image img;
                ASSERT_TRUE(img.create(2, 2));
                const long grown = PeakMemory::growthKb([&] { f.renderText(text, &img); });
                // Nothing is drawn: the picture is as it was, or the outline's
                // own 2 x 2 when no glyph is left to draw.
                const Size s = measure(f, text);
                for (int side : {img.width(), img.height(), s.w, s.h})
                    EXPECT_LE(side, 2) << c.name << " at " << size << ": " << text;
                EXPECT_LT(grown, 8 * 1024) << c.name << " at " << size << ": " << text;
            }
}

// Glyphs that each keep to the glyph rule can still add up: a 300-byte
// TrueType face advancing 15.87 sizes a glyph made a 16-character text at 30
// pixels 7,616 pixels wide. A text is now bounded as a whole, by a few sizes
// for every character of its longest line and every line, outlined, hollow or
// in UTF-8 alike; one such glyph alone, and the same text in a face of real
// widths, are still drawn.
TEST(FontBounds, TextsAreBoundAsAWhole)
{
    const std::string wide = trueTypeFace(15870), sane = trueTypeFace(600);
    const char letters[] = "ABCDEFGHIJKLMNOP";
    const char accented[] = "\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x80\xC3\x89\xC3\x8E"
                            "\xC3\x95\xC3\x9C\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x80";
    struct Case {
        const char* name;
        const std::string& face;
        const char* text;
        int outline;
        bool hollow, utf8, drawn;
    } cases[] = {
        {"one line", wide, letters, 0, false, false, false},
        {"outlined", wide, letters, 3, false, false, false},
        {"hollow", wide, letters, 3, true, false, false},
        {"in UTF-8", wide, accented, 0, false, true, false},
        {"on two lines", wide, "ABCDEFGH\nIJKLMNOP", 0, false, false, false},
        {"one glyph", wide, "A", 3, false, false, true},
        {"real widths", sane, letters, 3, true, false, true},
    };
    for (const Case& c : cases) {
        Font f;
        ASSERT_TRUE(f.load(c.face, true)) << c.name;
        f.setSize(30);
        f.setOutline(c.outline, 0x102030, c.hollow);
        f.setUtf8(c.utf8);
        Image img;
        ASSERT_TRUE(img.create(2, 2));
        f.renderText(c.text, &img);
        const Size s = measure(f, c.text);
        if (c.drawn) {
            EXPECT_GT(img.width(), 30) << c.name;
            EXPECT_EQ(img.width(), s.w) << c.name;
            EXPECT_EQ(img.height(), s.h) << c.name;
        } else {
            EXPECT_EQ(img.width(), 2) << c.name;
            EXPECT_EQ(img.height(), 2) << c.name;
            EXPECT_EQ(s.w, 0) << c.name;
            EXPECT_EQ(s.h, 0) << c.name;
        }
    }
}

} // namespace
