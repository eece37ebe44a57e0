// draw_trace_test.cpp -- a trace sees every copy of every text a canvas
// takes, whichever way it comes in, at its place and its rendered size, and
// gives them to the texture the canvas is handed to.
#include "game/draw_trace.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"
#include "game/text_canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(DrawTrace, EveryCopyOfEveryTextIsTraced)
{
    using Put = std::function<void(Game::TextCanvas&)>;
    struct Case {
        const char* way;
        int outline;
        Put put;
        std::vector<std::pair<int, int>> copies;  // top-left corners, in order
    } cases[] = {
        {"one colour", 0, [](Game::TextCanvas& c) { c.put("Ranks", 24, 3, 5, 0xFFFFFF); }, {{3, 5}}},
        {"gradient", 0, [](Game::TextCanvas& c) { c.putGradient("Ranks", 24, 7, 1, 0xFF0000); }, {{7, 1}}},
        {"shadowed", 0, [](Game::TextCanvas& c) { c.shadowed("Ranks", 24, 0, 4, 4, 0); }, {{0, 4}, {4, 0}}},
        {"shadowed, outlined font", 2, [](Game::TextCanvas& c) { c.shadowed("Ranks", 24, 0, 4, 4, 0); },
         {{0, 4}, {4, 0}}},
    };
    for (const Case& c : cases) {
        Font font;
        ASSERT_TRUE(font.loadFromFile(kSans));
        font.setOutline(c.outline, 0x000000, false);
        Game::DrawTrace trace;
        Game::traceDrawing(&trace);
        Game::TextCanvas canvas(font, 256, 64);
        c.put(canvas);
        Texture texture;
        EXPECT_TRUE(canvas.into(texture));
        Game::traceDrawing(nullptr);

        const Game::TracedCanvas* traced = Game::tracedCanvas(trace, &texture);
        ASSERT_NE(traced, nullptr) << c.way;
        EXPECT_EQ(traced->width, 256) << c.way;
        EXPECT_EQ(traced->height, 64) << c.way;
        ASSERT_EQ(traced->texts.size(), c.copies.size()) << c.way;
        for (size_t i = 0; i < c.copies.size(); ++i) {
            const Game::TracedText& t = traced->texts[i];
            EXPECT_EQ(t.text, "Ranks") << c.way;
            EXPECT_EQ(std::make_pair(t.x, t.y), c.copies[i]) << c.way << ", copy " << i;
            EXPECT_GT(t.w, 40) << c.way;  // five letters at 24 pixels
            EXPECT_GT(t.h, 15) << c.way;
            EXPECT_EQ(std::make_pair(t.w, t.h), std::make_pair(traced->texts[0].w, traced->texts[0].h)) << c.way;
        }
        EXPECT_TRUE(trace.pending.empty()) << c.way;
    }
}

} // namespace
