// game_window.h -- the one real window the game's drawing tests share, with
// pixels read back in the game's 480 x 272 units, and small test pictures.
#pragma once
#include "engine/graphics/image.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/window.h"
#include "engine/platform/clock.h"
#include "game/context.h"

#include <GL/gl.h>

#include "tests/graphics/gui/gui_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace GameTest {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return std::abs(r - o.r) <= 8 && std::abs(g - o.g) <= 8 && std::abs(b - o.b) <= 8; }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

inline uint32_t argb(const Rgb& c) { return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b); }

class GameWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        created = openTestWindow();
    }
    void SetUp() override
    {
        ASSERT_TRUE(created);
        Texture::setDefaultFilter(0);  // nearest: crisp edges to read back
        clear();
    }

    // A new frame: black, lighting off so colours come through unchanged.
    static void clear()
    {
        Screen::lighting(false, true);
        Window::beginFrame(Screen::window());
    }

    // The colour at a point of the game's virtual screen.
    static Rgb at(double x, double y)
    {
        const int px = int(x * Screen::clientWidth() / 480.0), py = int(y * Screen::clientHeight() / 272.0);
        uint8_t p[4] = {};
        glReadPixels(px, Screen::clientHeight() - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    // Every pixel of the window, RGBA, bottom row first.
    static std::vector<uint8_t> readWindow()
    {
        std::vector<uint8_t> pixels(size_t(Screen::clientWidth()) * size_t(Screen::clientHeight()) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Screen::clientWidth(), Screen::clientHeight(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Colour bands of equal width side by side, w x h pixels.
    static void bands(Texture& texture, int w, int h, std::initializer_list<Rgb> colours)
    {
        Image image;
        ASSERT_TRUE(image.create(w, h));
        const int n = int(colours.size());
        int i = 0;
        for (const Rgb& c : colours) {
            for (int y = 0; y < h; ++y)
                for (int x = i * w / n; x < (i + 1) * w / n; ++x)
                    image.pixels()[y * w + x] = 0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | uint32_t(c.r);
            ++i;
        }
        ASSERT_TRUE(texture.setImage(&image));
    }
    static void solid(Texture& texture, int w, int h, const Rgb& colour) { bands(texture, w, h, {colour}); }
    // A busy opaque picture of a background's size, so that filtering shows.
    static void busyPicture(Texture& texture)
    {
        Image image;
        ASSERT_TRUE(image.create(1024, 512));
        uint32_t seed = 7;
        for (int i = 0; i < 1024 * 512; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t x = uint32_t(i % 1024), y = uint32_t(i / 1024);
            image.pixels()[i] = 0xFF000000u | (seed >> 8 & 0x3F) << 16 | (y / 2) << 8 | ((x ^ y) & 0xFF);
        }
        ASSERT_TRUE(texture.setImage(&image));
    }

    static bool created;
};
inline bool GameWindow::created = false;

// The window with a fresh game context on the driven clock.
class GameWindowOnClock : public GameWindow {
protected:
    void SetUp() override
    {
        GameWindow::SetUp();
        Platform::driveClock(true);
        Platform::setDrivenClock(1'000'000'000, 1'000'000);
        ctx = std::make_unique<GameContext>();
    }
    void TearDown() override { Platform::driveClock(false); }

    static void advance(uint32_t ms) { Platform::advanceDrivenClock(int64_t(ms) * 1000); }

    std::unique_ptr<GameContext> ctx;
};

} // namespace GameTest
