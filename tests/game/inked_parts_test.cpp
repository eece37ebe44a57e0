// inked_parts_test.cpp -- the parts of a text canvas that its texts lie in:
// every pixel the texts ink lies inside one with its margin, blocks far
// enough apart stay apart, the parts never overlap and stay inside the canvas;
// and the parts kept for the picture a texture holds, which reach across its
// edges and go with that picture.
#include "game/text_canvas.h"
#include "game/text_parts.h"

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
        Game::TextCanvas canvas(font, 512, 256);
        c.put(canvas);
        Texture texture;
        canvas.into(texture);
        const std::vector<Game::PixelRect> parts = canvas.inkedParts(kGap, kMargin);
        ASSERT_EQ(parts.size(), c.parts) << c.layout;
        const Game::PixelRect whole{0, 0, 512, 256};
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(parts[i], whole)) << c.layout;
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(meet(parts[i], parts[j])) << c.layout << ": parts " << i << " and " << j;
        }
        // Every pixel that is not clear lies in one part, away from its edges
        // by the margin, unless at the canvas's edge.
        ASSERT_NE(texture.pixels(), nullptr) << c.layout;
        int inked = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 512; ++x) {
                if ((texture.pixels()[y * 512 + x] >> 24) == 0)
                    continue;
                ++inked;
                const Game::PixelRect around{std::max(x - kMargin, 0), std::max(y - kMargin, 0),
                                             std::min(x + 1 + kMargin, 512) - std::max(x - kMargin, 0),
                                             std::min(y + 1 + kMargin, 256) - std::max(y - kMargin, 0)};
                EXPECT_EQ(std::count_if(parts.begin(), parts.end(),
                                        [&](const Game::PixelRect& p) { return inside(around, p); }),
                          1)
                    << c.layout << ": pixel " << x << ", " << y;
            }
        EXPECT_EQ(inked > 0, c.parts > 0) << c.layout;
    }
}

// A repeating texture's filtering reads across its edges: ink on an edge
// row or column is kept in parts at the opposite edge too. The parts go with
// the picture: another picture in the texture has none until told.
TEST(InkedParts, KeptForThePictureTheTextureHolds)
{
    Font font;
    ASSERT_TRUE(font.loadFromFile(kSans));
    Game::TextCanvas canvas(font, 512, 256);
    canvas.put("Alpha", 20, -20, -5, 0xFFFFFF);
    canvas.put("Omega", 20, 480, 240, 0xFFFFFF);
    Texture texture;
    ASSERT_TRUE(canvas.into(texture));
    const std::vector<Game::PixelRect>* kept = Game::textParts(texture);
    ASSERT_NE(kept, nullptr);
    const std::vector<Game::PixelRect> parts = *kept;
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(meet(parts[i], parts[j])) << "parts " << i << " and " << j;
    auto covered = [&](int x, int y) {
        return std::any_of(parts.begin(), parts.end(),
                           [&](const Game::PixelRect& p) { return inside({x, y, 1, 1}, p); });
    };
    int edges = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            if ((texture.pixels()[y * 512 + x] >> 24) == 0 || (x != 0 && x != 511 && y != 0 && y != 255))
                continue;
            ++edges;
            EXPECT_TRUE(covered(x == 0 ? 511 : x == 511 ? 0 : x, y)) << "across from " << x << ", " << y;
            EXPECT_TRUE(covered(x, y == 0 ? 255 : y == 255 ? 0 : y)) << "across from " << x << ", " << y;
        }
    EXPECT_GT(edges, 0) << "no ink on an edge";

    Game::TextCanvas none(font, 0, 0);  // cannot be made: the texture keeps its picture and parts
    EXPECT_FALSE(none.into(texture));
    EXPECT_NE(Game::textParts(texture), nullptr);
    Image other;
    ASSERT_TRUE(other.create(512, 256));
    ASSERT_TRUE(texture.setImage(&other));
    EXPECT_EQ(Game::textParts(texture), nullptr);
}

} // namespace
