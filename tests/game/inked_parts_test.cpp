// inked_parts_test.cpp -- the parts of a text canvas that its texts lie in:
// every copy put in lies inside one, blocks far enough apart stay apart, the
// parts never overlap and stay inside the canvas.
#include "game/draw_trace.h"
#include "game/text_canvas.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

const char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kGap = 32, kMargin = 4;

bool inside(const Game::PixelRect& r, const Game::PixelRect& o)
{
    return r.x >= o.x && r.y >= o.y && r.x + r.w <= o.x + o.w && r.y + r.h <= o.y + o.h;
}

bool meet(const Game::PixelRect& a, const Game::PixelRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(InkedParts, BlocksOfTheTextsPutIn)
{
    using Put = std::function<void(Game::TextCanvas&)>;
    struct Case {
        const char* layout;
        Put put;
        size_t parts;
    } cases[] = {
        {"nothing", [](Game::TextCanvas&) {}, 0},
        {"one shadowed text", [](Game::TextCanvas& c) { c.shadowed("Alpha", 20, 10, 14, 14, 10); }, 1},
        {"two texts far apart", [](Game::TextCanvas& c) {
             c.put("Alpha", 20, 10, 10, 0xFFFFFF);
             c.put("Beta", 20, 300, 10, 0xFFFFFF);
         }, 2},
        {"two texts closer than the gap", [](Game::TextCanvas& c) {
             c.put("Alpha", 20, 10, 10, 0xFFFFFF);
             c.put("Beta", 20, 10 + c.measure("Alpha", 20) + kGap / 2, 10, 0xFFFFFF);
         }, 1},
        {"two columns of rows, a line under them", [](Game::TextCanvas& c) {
             for (int y : {10, 40, 70}) {
                 c.shadowed("Name", 20, 10, y + 4, 14, y);
                 c.shadowed("12345", 20, 300, y + 4, 304, y);
             }
             c.shadowed("Best of all", 20, 10, 154, 14, 150);
         }, 3},
        {"texts over the canvas's edges", [](Game::TextCanvas& c) {
             c.put("Alpha", 20, -20, -5, 0xFFFFFF);
             c.put("Omega", 20, 480, 240, 0xFFFFFF);
         }, 2},
    };
    Font font;
    ASSERT_TRUE(font.loadFromFile(kSans));
    for (const Case& c : cases) {
        Game::DrawTrace trace;
        Game::traceDrawing(&trace);
        Game::TextCanvas canvas(font, 512, 256);
        c.put(canvas);
        Texture texture;
        canvas.into(texture);
        Game::traceDrawing(nullptr);
        const std::vector<Game::PixelRect> parts = canvas.inkedParts(kGap, kMargin);
        ASSERT_EQ(parts.size(), c.parts) << c.layout;
        const Game::PixelRect whole{0, 0, 512, 256};
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(parts[i], whole)) << c.layout;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(meet(parts[i], parts[j])) << c.layout << ": parts " << i << " and " << j;
        }
        // Each copy, with the margin the filtering reads, inside one part.
        for (const Game::TracedText& t : trace.canvases.at(0).texts) {
            const Game::PixelRect box{t.x - kMargin, t.y - kMargin, t.w + 2 * kMargin, t.h + 2 * kMargin};
            const Game::PixelRect kept{std::max(box.x, 0), std::max(box.y, 0),
                                       std::min(box.x + box.w, 512) - std::max(box.x, 0),
                                       std::min(box.y + box.h, 256) - std::max(box.y, 0)};
            int holding = 0;
            for (const Game::PixelRect& p : parts)
                holding += inside(kept, p);
            EXPECT_EQ(holding, 1) << c.layout << ": \"" << t.text << "\" at " << t.x << ", " << t.y;
        }
    }
}

} // namespace
