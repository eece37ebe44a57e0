// box_shot_test.cpp -- when the box pictures of scripts/screenshots are
// taken: the box cut from the black screen, and taken only once it is drawn
// whole and two readings in a row agree, never a reading cut while the box
// came, nor one of a box still drawing.
#include "tools/boxshot/screen_dump.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace {

using BoxShot::Picture;

constexpr uint32_t kBackground = 0x383635, kInk = 0xD1CFCD, kFace = 0x696663, kBorder = 0x8C8781;
constexpr int kWidth = 80, kHeight = 44;

Picture filled(int width, int height, uint32_t colour)
{
    return Picture{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), colour)};
}

void paint(Picture& p, int x0, int y0, int width, int height, uint32_t colour)
{
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x)
            p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = colour;
}

// Letters: strokes a few pixels wide, one line of them from row y.
void letters(Picture& p, int y)
{
    for (int x = 6; x + 3 < kWidth - 6; x += 6)
        paint(p, x, y, 3, 7, kInk);
}

// A box as it is drawn: its background, then its lines of text, then its
// button (a face inside a border), as far as asked.
Picture box(int textLines, bool button)
{
    Picture p = filled(kWidth, kHeight, kBackground);
    for (int line = 0; line < textLines; ++line)
        letters(p, 4 + 10 * line);
    if (button) {
        paint(p, 19, 29, 42, 12, kBorder);
        paint(p, 20, 30, 40, 10, kFace);
    }
    return p;
}

// The rows of a picture from row `from` on: what a reading cut while the box
// came onto the screen keeps of it.
Picture rowsFrom(const Picture& p, int from)
{
    Picture cut{p.width, p.height - from, {}};
    cut.pixels.assign(p.pixels.begin() + ptrdiff_t(size_t(from) * size_t(p.width)), p.pixels.end());
    return cut;
}

TEST(BoxShot, TakesABoxOnlyDrawnWholeAndReadTheSameTwice)
{
    const Picture whole = box(2, true);
    const struct Case {
        const char* what;
        std::vector<Picture> readings;
        std::optional<size_t> taken;  // the reading taken, if any
    } cases[] = {
        {"drawn whole, read twice", {whole, whole}, 1},
        {"cut while it came (its last line and button only), then whole", {rowsFrom(whole, 12), whole, whole}, 2},
        {"cut while it came, twice over, then whole", {rowsFrom(whole, 30), rowsFrom(whole, 12), whole, whole}, 3},
        {"nothing on the screen", {Picture{}, Picture{}, Picture{}}, std::nullopt},
        {"its background only", {box(0, false), box(0, false), box(0, false)}, std::nullopt},
        {"its text drawn, its button not yet", {box(2, false), box(2, false), box(2, false)}, std::nullopt},
        {"its button drawn, no text", {box(0, true), box(0, true)}, std::nullopt},
        {"still drawing, then whole", {box(1, false), box(2, false), whole, whole}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxShot::BoxWatch watch;
        std::optional<size_t> taken;
        for (size_t i = 0; i < c.readings.size() && !taken; ++i)
            if (watch.settled(c.readings[i]))
                taken = i;
        EXPECT_EQ(taken, c.taken);
    }
}

TEST(BoxShot, CutsTheBoxFromTheBlackScreen)
{
    const Picture whole = box(1, true);
    Picture screen = filled(300, 200, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            screen.pixels[size_t(70 + y) * 300 + size_t(110 + x)] = whole.at(x, y);
    EXPECT_TRUE(BoxShot::cutBox(screen) == whole);
    EXPECT_EQ(BoxShot::cutBox(filled(300, 200, 0)).width, 0) << "an empty screen has no box";
}

} // namespace
