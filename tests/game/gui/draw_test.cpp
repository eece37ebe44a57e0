// draw_test.cpp -- pictures placed in the 480 x 272 virtual screen and read
// back from the real window: source rectangles, padding, mirroring, layers,
// the background and the horizontal scale.
#include "game_window.h"

#include "engine/graphics/material.h"
#include "engine/graphics/sprite.h"
#include "game/draw.h"

#include <functional>
#include <vector>

using namespace GameTest;

namespace {

using Drawing = GameWindow;

TEST_F(Drawing, WholeTextureShowsItsPaddingASourceRectangleOnlyThePicture)
{
    Texture picture;
    bands(picture, 200, 100, {kRed, kGreen});  // padded to 256 x 128
    Game::drawTextureAt(0, &picture, 0, 0, 480, 272);
    // Across: 256 texels over the picture's 480 units; red up to texel 100.
    EXPECT_EQ(at(60, 40), kRed);
    EXPECT_EQ(at(300, 40), kGreen);
    EXPECT_EQ(at(440, 40), kBlack) << "right padding";
    EXPECT_EQ(at(60, 250), kBlack) << "bottom padding";

    clear();
    Game::drawTextureRect(0, &picture, 0, 0, 480, 272, 0, 0, 200, 100);
    EXPECT_EQ(at(60, 40), kRed);
    EXPECT_EQ(at(440, 40), kGreen);
    EXPECT_EQ(at(60, 250), kRed);

    clear();  // a negative source width mirrors
    Game::drawTextureRect(0, &picture, 0, 0, 480, 272, 200, 0, -200, 100);
    EXPECT_EQ(at(60, 40), kGreen);
    EXPECT_EQ(at(440, 40), kRed);
}

TEST_F(Drawing, NothingForMissingPicturesOrEmptyRectangles)
{
    Texture empty, red;
    solid(red, 8, 8, kRed);
    Game::drawTextureAt(0, nullptr, 0, 0, 480, 272);
    Game::drawTextureAt(0, &empty, 0, 0, 480, 272);
    Game::drawTextureAt(0, &red, 0, 0, 0, 272);
    Game::drawTextureAt(0, &red, 0, 0, 480, 0);
    Game::drawTextureScaled(0, &red, 0, 0, 0.0f);
    Game::drawBackground(&empty, 1.0f);
    EXPECT_EQ(at(240, 136), kBlack);
}

TEST_F(Drawing, HigherLayersCoverLowerOnesWhateverTheOrder)
{
    Texture red, green;
    solid(red, 8, 8, kRed);
    solid(green, 8, 8, kGreen);
    Game::drawTextureAt(7, &red, 0, 0, 480, 272);
    Game::drawTextureAt(3, &green, 0, 0, 480, 272);
    EXPECT_EQ(at(240, 136), kRed) << "layer 3 after 7 stays behind";

    clear();  // 15 counts as 10: equal layers, the later drawing covers
    Game::drawTextureAt(15, &red, 0, 0, 480, 272);
    Game::drawTextureAt(10, &green, 0, 0, 480, 272);
    EXPECT_EQ(at(240, 136), kGreen);
}

TEST_F(Drawing, BackgroundLiesBehindEveryLayerAndTakesItsOpacity)
{
    Texture red, green;
    solid(red, 8, 8, kRed);
    solid(green, 8, 8, kGreen);
    Game::drawTextureAt(0, &green, 100, 100, 50, 50);
    Game::drawBackgroundOpaque(&red);
    EXPECT_EQ(at(125, 125), kGreen);
    EXPECT_EQ(at(5, 5), kRed);
    EXPECT_EQ(at(475, 268), kRed);

    clear();
    Game::drawBackground(&red, 0.5f);
    EXPECT_EQ(at(240, 136), (Rgb{128, 0, 0}));
    clear();
    Game::drawBackground(&red, 7.0f);  // held to 1
    EXPECT_EQ(at(240, 136), kRed);
}

TEST_F(Drawing, OpaqueBackgroundShowsWhatABlendedOneShows)
{
    Texture::setDefaultFilter(TextureFilterLinear);  // the game's filter
    Texture picture;
    busyPicture(picture);
    Game::drawBackgroundOpaque(&picture);
    const std::vector<uint8_t> opaque = readWindow();

    // The same quad drawn the engine's ordinary, blended way.
    clear();
    Sprite sprite;
    Material material;
    sprite.makeQuad();
    material.setTexture(&picture);
    sprite.setMaterial(&material);
    sprite.setScreenSize(Sprite::aspect(), 1, false);
    sprite.setPosition(Math::Vector3D(0, 0, -100), false, false);
    sprite.place();
    sprite.draw();
    EXPECT_TRUE(readWindow() == opaque);
}

TEST_F(Drawing, PicturesAfterAnOpaqueBackgroundStillBlend)
{
    Texture red, halfGreen;
    solid(red, 8, 8, kRed);
    Image image;
    ASSERT_TRUE(image.create(8, 8));
    image.fill(0x8000FF00);  // green at half opacity
    ASSERT_TRUE(halfGreen.setImage(&image));
    Game::drawBackgroundOpaque(&red);
    Game::drawTextureAt(0, &halfGreen, 0, 0, 480, 272);
    EXPECT_EQ(at(240, 136), (Rgb{127, 128, 0}));
}

TEST_F(Drawing, PositionsFollowTheWidthSizesTheHeight)
{
    Texture green;
    solid(green, 8, 8, kGreen);
    Game::drawTextureAt(0, &green, 240, 0, 100, 272);
    EXPECT_EQ(at(241, 136), kGreen) << "x = 240 starts at the middle";
    EXPECT_EQ(at(238, 136), kBlack);

    clear();  // 480 units wide end 480/272 height units in: short of the 16/9 window
    Game::drawTextureAt(0, &green, 0, 0, 480, 272);
    EXPECT_EQ(at(470, 136), kGreen);
    EXPECT_EQ(at(479.5, 136), kBlack);

    clear();  // natural and scaled sizes come from the stored (padded) size
    Texture small;
    solid(small, 30, 20, kBlue);  // stored 32 x 32
    Game::drawTextureScaled(0, &small, 0, 0, 2.0f);
    EXPECT_EQ(at(40, 55), kBlack) << "padding of the scaled picture";
    EXPECT_EQ(at(40, 30), kBlue);
    EXPECT_EQ(at(70, 30), kBlack);
}

// Pictures drawn as each screen of the game may draw them, nearest last or
// not: the window shows the same pixels whether the depth test is skipped
// for pictures drawn in depth order or made everywhere.
TEST_F(Drawing, PicturesInAnyOrderShowWhatTheDepthTestMakes)
{
    Texture back, red, green, blue;
    busyPicture(back);
    solid(red, 8, 8, kRed);
    solid(green, 8, 8, kGreen);
    solid(blue, 8, 8, kBlue);
    // A page of text: clear but for inked blocks, filtered as the game's are,
    // drawn in the parts that hold them.
    Texture page;
    Image ink;
    ASSERT_TRUE(ink.create(256, 128));
    std::vector<Game::PixelRect> parts;
    for (int i = 0; i < 3; ++i) {
        const Game::PixelRect block{10 + 80 * i, 10 + 35 * i, 60, 30};
        for (int y = block.y; y < block.y + block.h; ++y)
            for (int x = block.x; x < block.x + block.w; ++x)
                ink.pixels()[y * 256 + x] = (x + y) % 3 == 0 ? 0u : 0xC0FFFFFFu - uint32_t(x % 7) * 0x10101u;
        parts.push_back({block.x - 2, block.y - 2, block.w + 4, block.h + 4});
    }
    Texture::setDefaultFilter(TextureFilterLinear);
    ASSERT_TRUE(page.setImage(&ink));
    Texture::setDefaultFilter(TextureFilterNearest);

    using Step = std::function<void()>;
    auto quad = [](uint16_t layer, Texture* t, int x, int y, int w, int h, float turn = 0.0f) -> Step {
        return [=] { Game::drawTexture(layer, t, x, y, uint32_t(w), uint32_t(h), 0, 0, 0, 0, turn); };
    };
    auto pageAt = [&](uint16_t layer, int x, int y) -> Step {
        return [&, layer, x, y] { EXPECT_TRUE(Game::drawPageParts(layer, &page, x, y, 256, 128, parts)); };
    };
    Step background = [&] { Game::drawBackground(&back, 1.0f); };
    Step faded = [&] { Game::drawBackground(&back, 0.5f); };
    const struct {
        const char* order;
        std::vector<Step> steps;
    } cases[] = {
        {"farthest first", {background, quad(0, &red, 20, 20, 200, 100), pageAt(1, 40, 40), quad(3, &green, 200, 100, 120, 120)}},
        {"a farther picture after a page", {pageAt(5, 30, 30), quad(2, &green, 0, 0, 480, 272), quad(6, &blue, 100, 50, 40, 40)}},
        {"level pictures, the background last", {quad(4, &red, 50, 50, 300, 150), pageAt(4, 60, 60), background, quad(4, &blue, 0, 0, 100, 100)}},
        {"a farther page after a near picture", {faded, quad(7, &red, 0, 0, 240, 272), pageAt(2, 150, 80), quad(1, &green, 0, 0, 480, 272)}},
        {"turned pictures", {background, quad(3, &red, 100, 60, 200, 120, 30.0f), quad(3, &green, 150, 80, 200, 120, -20.0f), quad(2, &blue, 0, 0, 480, 272)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        std::vector<uint8_t> shown[2];
        for (int skipping = 0; skipping < 2; ++skipping) {
            Game::useDepthOrder(skipping == 1);
            clear();
            for (const Step& step : c.steps)
                step();
            shown[skipping] = readWindow();
        }
        Game::useDepthOrder(true);
        EXPECT_NE(shown[0], std::vector<uint8_t>(shown[0].size(), 0)) << "nothing drawn";
        EXPECT_TRUE(shown[0] == shown[1]) << "the same pixels both ways";
    }
}

// A picture nearer than a later, farther one is drawn again to put its
// depths back: a texture that took another picture after it was drawn in
// the frame would put back the new picture's. Builds with checks stop there,
// as every screen's drawing test would; remade in a later frame, it is
// drawn as always.
using DrawingDeathTest = GameWindow;
TEST_F(DrawingDeathTest, TextureRemadeWithinItsFrameStopsThePutBack)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is built only without NDEBUG";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a child of its own, with its own window
    Texture text, green;
    solid(text, 8, 8, kRed);
    solid(green, 8, 8, kGreen);
    Game::drawTextureAt(5, &text, 0, 0, 240, 272);
    clear();
    solid(text, 8, 8, kBlue);  // remade in the next frame, before it is drawn
    Game::drawTextureAt(5, &text, 0, 0, 240, 272);
    Game::drawTextureAt(2, &green, 0, 0, 480, 272);  // farther: the blue one is put back
    EXPECT_EQ(at(100, 136), kBlue);
    EXPECT_EQ(at(400, 136), kGreen);

    clear();
    EXPECT_DEATH(
        {
            Game::drawTextureAt(5, &text, 0, 0, 240, 272);
            solid(text, 8, 8, kRed);  // remade after it was drawn in this frame
            Game::drawTextureAt(2, &green, 0, 0, 480, 272);
        },
        "the texture of a picture at layer 5 took another picture within its frame");
}

} // namespace
