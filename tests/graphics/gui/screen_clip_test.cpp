// The clip rectangle read back from the window: drawing (here clearing) while
// it is set touches exactly its pixels, counted from the client area's
// top-left corner, and nothing once it is cleared again.
#include "tests/graphics/gui/gui_window.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The red channel of every client pixel, top row first.
std::vector<uint8_t> redRows()
{
    const int w = Screen::clientWidth(), h = Screen::clientHeight();
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4), red(size_t(w) * size_t(h));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            red[size_t(h - 1 - y) * size_t(w) + size_t(x)] = rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return red;
}

TEST(ScreenClip, DrawingTouchesOnlyTheClipRectangle)
{
    ASSERT_TRUE(openTestWindow());
    const int w = Screen::clientWidth(), h = Screen::clientHeight();
    struct Case {
        int x, y, cw, ch;
    } cases[] = {
        {0, 0, 7, 3},           // the top-left corner
        {100, 50, 40, 30},
        {w - 5, h - 9, 5, 9},   // the bottom-right corner
        {20, 20, -4, 10},       // no width: nothing
    };
    for (const Case& c : cases) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Screen::setClip(c.x, c.y, c.cw, c.ch);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Screen::clearClip();
        const std::vector<uint8_t> red = redRows();
        int wrong = 0, inside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in = x >= c.x && x < c.x + c.cw && y >= c.y && y < c.y + c.ch;
                inside += in;
                wrong += (red[size_t(y) * size_t(w) + size_t(x)] == 255) != in;
            }
        EXPECT_EQ(wrong, 0) << c.x << ", " << c.y << " (" << inside << " pixels inside)";
    }
    // Cleared: the whole client area again.
    glClear(GL_COLOR_BUFFER_BIT);
    int red = 0;
    for (uint8_t v : redRows())
        red += v == 255;
    EXPECT_EQ(red, w * h);
    glClearColor(0, 0, 0, 0);  // the engine's
}

} // namespace
