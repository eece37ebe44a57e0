// Font: loading and its failures, layout relations (line height, tab, outline),
// gradient, hollow outline, Latin-1 against UTF-8, and 1-bit bitmap faces.
#include "engine/graphics/font.h"
#include "engine/graphics/image.h"
#include "tests/graphics/font_measure.h"
#include "tests/graphics/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace font_measure;

const char kBold[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

uint8_t alphaAt(const Image& img, int x, int y) { return uint8_t(img.pixels()[y * img.width() + x] >> 24); }

// The first and last columns holding any coverage.
std::pair<int, int> coveredColumns(const Image& img)
{
    int first = img.width(), last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (alphaAt(img, x, y) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

class SansFont : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.loadFromFile(kSans)); }
    Font font;
};

using FontFiles = TempDirTest;

TEST_F(FontFiles, FailuresLeaveItUnloaded)
{
    write("empty.ttf", "");
    write("junk.ttf", std::string(500, 'j'));

    Font f;
    EXPECT_EQ(f.size(), 12);
    EXPECT_FALSE(f.isLoaded());
    struct Case { const char* name; std::string source; bool isData; } cases[] = {
        {"missing file", path("none.ttf"), false},
        {"empty file", path("empty.ttf"), false},
        {"not a font", path("junk.ttf"), false},
        {"a folder", dir.string(), false},
        {"empty bytes", "", true},
        {"junk bytes", std::string(100, 'x'), true},
        {"too big", std::string(3000000, '\0'), true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(f.loadFromFile(kSans));
        f.setSize(20);
        EXPECT_FALSE(f.load(c.source, c.isData)) << c.name;
        EXPECT_FALSE(f.isLoaded()) << c.name;
        EXPECT_EQ(f.size(), 12) << c.name;
        Size s = measure(f, "abc");
        EXPECT_EQ(s.w, 0);
        EXPECT_EQ(s.h, 0);
    }
    // A null or empty path changes nothing.
    ASSERT_TRUE(f.loadFromFile(kSans));
    EXPECT_FALSE(f.loadFromFile(nullptr));
    EXPECT_FALSE(f.loadFromFile(""));
    EXPECT_TRUE(f.isLoaded());
}

// The FreeType library is released at exit; a static font made before it
// was first used is destroyed after it and must not release its face again
// (ASan checks the exit).
TEST(FontLoad, StaticFontOutlivingTheLibrary)
{
    static Font font;
    ASSERT_TRUE(font.loadFromFile(kSans));
    EXPECT_GT(measure(font, "x").w, 0);
}

TEST(FontLoad, BytesAndFileGiveTheSameFace)
{
    Font fromFile, fromData;
    ASSERT_TRUE(fromFile.loadFromFile(kBold));
    ASSERT_TRUE(fromData.load(fileBytes(kBold), true));
    Size a = measure(fromFile, "Hello, World"), b = measure(fromData, "Hello, World");
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.h, b.h);
    EXPECT_GT(a.w, 50);
    fromData.setOutline(3, 0xFF0000, true);
    fromData.setUtf8(true);
    fromData.setSize(30);
    ASSERT_TRUE(fromData.load(fileBytes(kSans), true)); // a load resets every setting
    EXPECT_EQ(fromData.size(), 12);
    Size plain = measure(fromData, "x");
    Font fresh;
    ASSERT_TRUE(fresh.loadFromFile(kSans));
    EXPECT_EQ(plain.w, measure(fresh, "x").w);
}

TEST_F(SansFont, LayoutRelations)
{
    const Size one = measure(font, "W");
    ASSERT_GT(one.w, 0);
    ASSERT_GT(one.h, 0);
    const Size two = measure(font, "W\nW");
    EXPECT_EQ(two.h, one.h + 15); // line height 12 * 5 / 4
    EXPECT_EQ(two.w, one.w);
    const Size tabbed = measure(font, "\tW");
    EXPECT_EQ(tabbed.w, one.w + 24);
    const Size tabOnly = measure(font, "\t");
    EXPECT_EQ(tabOnly.w, 24);
    EXPECT_EQ(tabOnly.h, 0);
    font.setOutline(2, 0x000000, false);
    const Size outlined = measure(font, "W");
    EXPECT_EQ(outlined.w, one.w + 4);
    EXPECT_EQ(outlined.h, one.h + 4);
    font.setSize(24);
    font.setOutline(0, 0, true);
    const Size big = measure(font, "W\nW");
    EXPECT_EQ(big.h, measure(font, "W").h + 30);
}

TEST_F(SansFont, RenderedImageFitsTheMeasure)
{
    Image img;
    int penX = -1, penY = -1;
    font.renderTextPen("Hi there", &img, &penX, &penY);
    Size s = measure(font, "Hi there");
    EXPECT_EQ(img.width(), s.w);
    EXPECT_EQ(img.height(), s.h);
    EXPECT_GT(penX, 30);
    EXPECT_EQ(penY, 0);
    font.renderTextPen("a\nb", &img, &penX, &penY);
    EXPECT_EQ(penY, 15);
    int covered = 0;
    for (int i = 0; i < img.width() * img.height(); ++i)
        covered += (img.pixels()[i] >> 24) > 0;
    EXPECT_GT(covered, 10);
    EXPECT_EQ(img.pixels()[0] & 0xFFFFFF, 0u); // untouched pixels stay transparent black
}

TEST_F(SansFont, OutlineShiftsGlyphsInByItsSize)
{
    font.setSize(40);
    font.setColor(0x00FF00);
    Image plain, outlined;
    font.renderText("I", &plain);
    font.setOutline(2, 0xFF0000, false);
    font.renderText("I", &outlined);
    ASSERT_EQ(outlined.width(), plain.width() + 4);
    ASSERT_EQ(outlined.height(), plain.height() + 4);
    int opaque = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            if (alphaAt(plain, x, y) != 255)
                continue;
            ++opaque;
            // Full-coverage text lies over the rim unchanged, 2 pixels in.
            EXPECT_EQ(outlined.pixels()[(y + 2) * outlined.width() + x + 2], 0xFF00FF00u);
        }
    EXPECT_GT(opaque, 5);
    // The rim reaches 2 pixels beyond the glyph on each side.
    const auto [minX, maxX] = coveredColumns(outlined);
    const auto [plainMin, plainMax] = coveredColumns(plain);
    EXPECT_EQ(minX, plainMin);
    EXPECT_EQ(maxX, plainMax + 4);
}

TEST_F(SansFont, HollowOutlineCutsTheTextOut)
{
    font.setSize(40);
    Image plain, hollow;
    font.renderText("O", &plain);
    font.setOutline(2, 0xFFFFFF, true);
    font.renderText("O", &hollow);
    int holes = 0, rim = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (alphaAt(plain, x, y) == 255) {
                ++holes;
                EXPECT_EQ(alphaAt(hollow, x + 2, y + 2), 0);
            }
    for (int i = 0; i < hollow.width() * hollow.height(); ++i)
        rim += (hollow.pixels()[i] >> 24) == 255;
    EXPECT_GT(holes, 5);
    EXPECT_GT(rim, 5);
}

TEST_F(SansFont, Gradient)
{
    font.setGradient(0x123456, 0x123456);
    EXPECT_TRUE(font.gradient().empty());
    font.setGradient(0xFF0000, 0x0000FF);
    ASSERT_EQ(font.gradient().size(), 15u);
    EXPECT_EQ(font.gradient()[0], 0x0000FFu); // red as bytes R, G, B, 0
    EXPECT_LT(font.gradient()[14] & 0xFF, 0x20u);
    font.setSize(24); // rebuilt for the new line height
    EXPECT_EQ(font.gradient().size(), 30u);
    font.setColor(0xFFFFFF);
    EXPECT_TRUE(font.gradient().empty());

    // Drawn: the top of a tall glyph is redder than its bottom.
    font.setSize(40);
    font.setGradient(0xFF0000, 0x0000FF);
    Image img;
    font.renderText("I", &img);
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (alphaAt(img, x, y) == 255) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    ASSERT_LT(top, bottom);
    auto colourOfRow = [&](int y) {
        for (int x = 0; x < img.width(); ++x)
            if (alphaAt(img, x, y) == 255)
                return img.pixels()[y * img.width() + x];
        return 0u;
    };
    uint32_t t = colourOfRow(top), b = colourOfRow(bottom);
    EXPECT_GT(t & 0xFF, b & 0xFF);             // red falls
    EXPECT_LT(t >> 16 & 0xFF, b >> 16 & 0xFF); // blue rises

    // The table is aligned to the glyph's bottom row: a glyph shorter than
    // the table ends on its last entry and starts that many entries earlier.
    int first = -1, last = -1;
    uint32_t firstColour = 0, lastColour = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (alphaAt(img, x, y) > 0) {
                if (first < 0) {
                    first = y;
                    firstColour = img.pixels()[y * img.width() + x] & 0xFFFFFF;
                }
                if (y != last)
                    lastColour = img.pixels()[y * img.width() + x] & 0xFFFFFF;
                last = y;
            }
    const std::vector<uint32_t>& table = font.gradient();
    const int rows = last - first + 1;
    ASSERT_LT(rows, int(table.size()));
    EXPECT_EQ(lastColour, table.back());
    EXPECT_EQ(firstColour, table[table.size() - size_t(rows)]);
}

TEST_F(SansFont, Latin1AndUtf8GiveTheSameGlyph)
{
    Image latin, utf8;
    font.renderText("caf\xE9", &latin);
    font.setUtf8(true);
    font.renderText("caf\xC3\xA9", &utf8);
    Size s = measure(font, "caf\xC3\xA9");
    ASSERT_EQ(latin.width(), utf8.width());
    ASSERT_EQ(latin.height(), utf8.height());
    EXPECT_EQ(s.w, utf8.width());
    EXPECT_EQ(0, std::memcmp(latin.pixels(), utf8.pixels(), size_t(latin.width()) * latin.height() * 4));
    // A sequence cut off at the end of the text is read no further.
    font.renderText("ab\xE2\x82", &utf8);
    EXPECT_GT(utf8.width(), 0);
}

TEST_F(SansFont, NothingToDrawLeavesTheImage)
{
    Image img;
    ASSERT_TRUE(img.create(3, 3));
    img.fill(0xFF010203);
    font.renderText("\t", &img); // measures 24 x 0
    font.renderText("", &img);
    font.renderText(nullptr, &img);
    EXPECT_EQ(img.width(), 3);
    EXPECT_EQ(img.pixels()[4], 0xFF030201u);
    Font unloaded;
    unloaded.renderText("abc", &img);
    EXPECT_EQ(img.width(), 3);
    font.renderText("abc", nullptr);
}

TEST(FontUtf8, Decode)
{
    struct Case { const char* text; uint32_t start, value, end; } cases[] = {
        {"A", 0, 0x41, 0},
        {"\xC3\xA9", 0, 0xE9, 1},
        {"x\xE2\x82\xAC", 1, 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0, 0x1F600, 3},
        {"\xF1\x80\x80\x80", 0, 0x40000, 3},
        {"\x80", 0, 0, 0},              // a stray continuation byte
        {"\xFF", 0, 0, 0},
        {"\xE2\x82", 0, 0x82 | 2 << 6, 2}, // runs past the end: the index still moves
        {"ab", 2, 0, 2},
        {"ab", 7, 0, 7},
    };
    for (const auto& c : cases) {
        uint32_t index = c.start;
        EXPECT_EQ(Font::decodeUtf8(c.text, &index), c.value) << c.text;
        EXPECT_EQ(index, c.end) << c.text;
    }
    uint32_t index = 0;
    EXPECT_EQ(Font::decodeUtf8(nullptr, &index), 0u);
}

TEST(FontOutline, StampRaisesOnlyLowerAlpha)
{
    uint32_t px[5 * 5] = {};
    px[0] = 0xFF000000u;
    Font::stampOutline(1, 1, px, 5, 5, 1, 0x0000FF, 100);
    EXPECT_EQ(px[0], 0xFF000000u);            // already higher
    EXPECT_EQ(px[1 * 5 + 2], 0x640000FFu);    // raised, colour R, G, B
    EXPECT_EQ(px[3 * 5 + 3], 0u);             // outside the square
    Font::stampOutline(0, 4, px, 5, 5, 2, 0x00FF00, 50); // clipped at the edges
    EXPECT_EQ(px[4 * 5 + 0], 0x3200FF00u);
}

// A bitmap-only face with strikes of 12, 14, 16, 18, 20, 22, 24, 28 and 32 pixels.
const char kTerminus[] = "/usr/share/fonts/opentype/terminus/terminus-normal.otb";

// Bitmap faces give 1-bit glyphs, which must come out as full coverage.
TEST(FontBitmapFace, OneBitGlyphsAreConverted)
{
    Font f;
    ASSERT_TRUE(f.loadFromFile(kTerminus));
    f.setSize(16);
    Image img;
    f.renderText("Hello", &img);
    ASSERT_GT(img.width(), 20);
    int full = 0;
    for (int i = 0; i < img.width() * img.height(); ++i) {
        uint32_t a = img.pixels()[i] >> 24;
        EXPECT_TRUE(a == 0 || a == 255) << a;
        full += a == 255;
    }
    EXPECT_GT(full, 20);
}

// A size the face has no strike for takes the nearest strike, and the font
// reports that size, so the picture is the one of that strike.
TEST(FontBitmapFace, MissingSizeTakesTheNearestStrike)
{
    struct Case { int asked, strike; } cases[] = {
        {16, 16}, {13, 12}, {15, 14}, {17, 16}, {27, 28}, {40, 32}, {100, 32}, {5, 12}, {0, 12},
    };
    for (const Case& c : cases) {
        Font f, exact;
        ASSERT_TRUE(f.loadFromFile(kTerminus));
        ASSERT_TRUE(exact.loadFromFile(kTerminus));
        exact.setSize(c.strike);
        ASSERT_EQ(exact.size(), c.strike);
        f.setSize(c.asked);
        EXPECT_EQ(f.size(), c.strike) << c.asked;
        f.setGradient(0xFF0000, 0x00FF00);
        exact.setGradient(0xFF0000, 0x00FF00);
        EXPECT_EQ(f.gradient().size(), exact.gradient().size()) << c.asked;
        Image got, want;
        f.renderText("Ab\ncd", &got);
        exact.renderText("Ab\ncd", &want);
        ASSERT_GT(want.width(), 0);
        ASSERT_EQ(got.width(), want.width()) << c.asked;
        ASSERT_EQ(got.height(), want.height()) << c.asked;
        EXPECT_EQ(0, std::memcmp(got.pixels(), want.pixels(), size_t(got.width()) * got.height() * 4)) << c.asked;
    }
}

} // namespace
