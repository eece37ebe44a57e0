// text_canvas_test.cpp -- a shadowed text draws exactly what its two copies
// drawn one by one (black, then white) draw, whatever the font's settings.
#include "game/text_canvas.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<uint32_t> pixelsOf(Game::TextCanvas& canvas, int w, int h)
{
    Texture t;
    EXPECT_TRUE(canvas.into(t));
    EXPECT_EQ(t.width(), w);
    EXPECT_EQ(t.height(), h);
    return std::vector<uint32_t>(t.pixels(), t.pixels() + size_t(w) * size_t(h));
}

TEST(TextCanvas, ShadowedIsTheBlackCopyThenTheWhiteOne)
{
    struct Case { const char* text; int size, bx, by, wx, wy, outline; bool hollow; } cases[] = {
        {"Score", 15, 0, 2, 2, 0, 0, false},
        {"Fran\xE7" "ais\n\nEnglish", 60, 0, 0, 4, 4, 0, false},
        {"jamais 203 ! AVWAY fiffl", 30, 0, 4, 4, 0, 0, false},
        {"Time 1 : 02 : 03", 20, 44, 48, 40, 44, 0, false},
        {"Over the edge", 24, -4, 20, 0, 24, 0, false},   // white copy under the black one
        {"Clipped at the right edge of the canvas", 32, 100, 30, 104, 26, 0, false},
        {"Ringed", 24, 0, 4, 4, 0, 2, false},           // a font with an outline
        {"Hollow", 24, 0, 4, 4, 0, 2, true},
    };
    for (const Case& c : cases) {
        Font font;
        ASSERT_TRUE(font.loadFromFile(kSans));
        font.setOutline(c.outline, 0x4080C0, c.hollow);
        Game::TextCanvas shadowed(font, 512, 128), byHand(font, 512, 128);
        shadowed.shadowed(c.text, c.size, c.bx, c.by, c.wx, c.wy);
        byHand.put(c.text, c.size, c.bx, c.by, 0x000000);
        byHand.put(c.text, c.size, c.wx, c.wy, 0xFFFFFF);
        const std::vector<uint32_t> a = pixelsOf(shadowed, 512, 128), b = pixelsOf(byHand, 512, 128);
        EXPECT_TRUE(a == b) << c.text;
        int covered = 0;
        for (uint32_t p : a)
            covered += p != 0;
        EXPECT_GT(covered, 50) << c.text;

        // The font is left white at that size, as after drawing the white copy.
        Image after, white;
        font.renderText(c.text, &after);
        font.setSize(c.size);
        font.setColor(0xFFFFFF);
        font.renderText(c.text, &white);
        ASSERT_EQ(after.width(), white.width());
        ASSERT_EQ(after.height(), white.height());
        EXPECT_EQ(0, std::memcmp(after.pixels(), white.pixels(), size_t(after.width()) * after.height() * 4)) << c.text;
    }
}

} // namespace
