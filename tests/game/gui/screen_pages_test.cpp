// screen_pages_test.cpp -- the text pages rendered at twice their drawn size
// (the high-score tables, both statistics pages and the running-time line)
// look on their screens as the same pictures drawn with plain linear
// filtering: every pixel of the window within a small tolerance.
#include "game_window.h"
#include "../pack_files.h"

#include "engine/data/pack_reader.h"
#include "game/draw.h"
#include "game/save_file.h"
#include "game/screen_draw.h"
#include "game/screen_pages.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace GameTest;

namespace {

// Two filterings of the same 2:1 reduction may round an average the other
// way, and a pixel on a letter's edge mixes four texels: 4 of 255 levels.
constexpr int kTolerance = 4;

// A picture's place on its screen.
struct Placed {
    Texture* texture;
    uint16_t layer;
    int x, y, w, h;
};

class ScreenPages : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        Texture::setDefaultFilter(TextureFilterLinear);  // the game's filter
        PackReader common;
        std::string font;
        ASSERT_TRUE(common.open(builtPack(0)));
        ASSERT_TRUE(common.readEntry("font", font));
        ASSERT_TRUE(ctx->font.load(font, true));
        Game::resetSave(*ctx);
        ctx->statistics.runningSeconds = 4 * 3600 + 5 * 60 + 6;
        ctx->statistics.normalBlocks[3] = 1234;
        ctx->gameState.score = 98765;
        here = std::make_unique<WorkingDir>(dir);  // no common pack: texts show their keys
    }
    void TearDown() override
    {
        here.reset();
        GameWindowOnClock::TearDown();
    }

    // A copy of a rendered page that has not been uploaded yet.
    static void copyOf(const Texture& page, Texture& copy)
    {
        ASSERT_NE(page.pixels(), nullptr);
        Image image;
        ASSERT_TRUE(image.create(page.width(), page.height()));
        std::memcpy(image.pixels(), page.pixels(), size_t(page.width()) * size_t(page.height()) * 4);
        ASSERT_TRUE(copy.setImage(&image));
    }

    // Renders the pages, draws the screen, and draws copies of the pages
    // with plain linear filtering where the screen puts them.
    void expectSameLook(const std::function<void()>& render, GameScreen screen, const std::vector<Placed>& pages)
    {
        render();
        std::vector<Texture> copies(pages.size());
        for (size_t i = 0; i < pages.size(); ++i)
            copyOf(*pages[i].texture, copies[i]);
        clear();
        ctx->screen = screen;
        Game::drawScreen(*ctx);
        const std::vector<uint8_t> drawn = readWindow();

        clear();
        for (size_t i = 0; i < pages.size(); ++i)
            Game::drawTextureAt(pages[i].layer, &copies[i], pages[i].x, pages[i].y, uint32_t(pages[i].w),
                                uint32_t(pages[i].h));
        const std::vector<uint8_t> plain = readWindow();

        int worst = 0;
        size_t lit = 0;
        for (size_t i = 0; i < drawn.size(); ++i) {
            worst = std::max(worst, std::abs(int(drawn[i]) - int(plain[i])));
            lit += plain[i] != 0;
        }
        EXPECT_GT(lit, drawn.size() / 50) << "the pages show text";
        EXPECT_LE(worst, kTolerance);
    }

    Texture& scratch() { return ctx->textures[valueOf(TextureSlot::ScratchText)]; }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
};

TEST_F(ScreenPages, HighScoreTablesLookAsWithPlainFiltering)
{
    expectSameLook([&] { Game::renderHighScores(*ctx); }, GameScreen::HighScores,
                   {{&scratch(), 0, 0, 58, 512, 256}});
}

TEST_F(ScreenPages, GeneralStatisticsLookAsWithPlainFiltering)
{
    expectSameLook(
        [&] {
            Game::renderGeneralStats(*ctx);
            Game::renderRunningTime(*ctx);
        },
        GameScreen::GeneralStats, {{&scratch(), 1, 230, 0, 256, 256}, {&Game::pageTexture(), 1, 250, 46, 128, 32}});
}

TEST_F(ScreenPages, LastGameStatisticsLookAsWithPlainFiltering)
{
    expectSameLook([&] { Game::renderLastGameStats(*ctx); }, GameScreen::LastGameStats,
                   {{&scratch(), 1, 250, 0, 256, 256}});
}

} // namespace
