// screen_pages_test.cpp -- the text pages rendered at twice their drawn size
// (the high-score tables, both statistics pages and the running-time line)
// show on their screens exactly what the same pictures show drawn as any
// other picture: every pixel of the window read back.
#include "game_window.h"
#include "../pack_files.h"

#include "engine/data/pack_reader.h"
#include "game/draw.h"
#include "game/save_file.h"
#include "game/screen_draw.h"
#include "game/screen_pages.h"
#include "game/text_parts.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

using namespace GameTest;

namespace {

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

    // Renders the pages, draws the screen over a busy background, and draws
    // the background and copies of the pages as ordinary pictures where the
    // screen puts them.
    void expectSameLook(const std::function<void()>& render, GameScreen screen, TextureSlot background,
                        const std::vector<Placed>& pages)
    {
        busyPicture(ctx->textures[valueOf(background)]);
        Texture backgroundCopy;
        busyPicture(backgroundCopy);
        render();
        std::vector<Texture> copies(pages.size());
        for (size_t i = 0; i < pages.size(); ++i)
            copyOf(*pages[i].texture, copies[i]);
        clear();
        ctx->screen = screen;
        Game::drawScreen(*ctx);
        const std::vector<uint8_t> drawn = readWindow();

        clear();
        Game::drawBackground(&backgroundCopy, 1.0f);
        const std::vector<uint8_t> bare = readWindow();
        for (size_t i = 0; i < pages.size(); ++i)
            Game::drawTextureAt(pages[i].layer, &copies[i], pages[i].x, pages[i].y, uint32_t(pages[i].w),
                                uint32_t(pages[i].h));
        const std::vector<uint8_t> plain = readWindow();

        size_t changed = 0;
        for (size_t i = 0; i < drawn.size(); ++i)
            changed += plain[i] != bare[i];
        EXPECT_GT(changed, drawn.size() / 50) << "the pages show text";
        EXPECT_TRUE(drawn == plain);
    }

    Texture& scratch() { return ctx->textures[valueOf(TextureSlot::ScratchText)]; }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
};

TEST_F(ScreenPages, HighScoreTablesShowWhatAnyPictureShows)
{
    expectSameLook([&] { Game::renderHighScores(*ctx); }, GameScreen::HighScores, TextureSlot::BgScores,
                   {{&scratch(), 0, 0, 58, 512, 256}});
}

// A page of texts is drawn in the blocks its texts fill, the rest of its
// texels left out: the blocks hold every texel that is not clear, come to
// well under the page, and stay apart in the game's window.
TEST_F(ScreenPages, PagesAreDrawnInTheBlocksOfTheirTexts)
{
    const struct Case {
        const char* page;
        void (*render)(GameContext&);
        int32_t x, y;
        uint32_t w, h;
        double mostOfThePage;  // the share of the page the blocks may take
    } cases[] = {
        {"high scores", Game::renderHighScores, 0, 58, 512, 256, 0.5},
        {"general statistics", Game::renderGeneralStats, 230, 0, 256, 256, 0.75},
        {"last game", Game::renderLastGameStats, 250, 0, 256, 256, 0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        c.render(*ctx);
        Texture& page = scratch();
        ASSERT_NE(page.pixels(), nullptr);
        const std::vector<Game::PixelRect>* known = Game::textParts(page);
        ASSERT_NE(known, nullptr);
        const std::vector<Game::PixelRect>& parts = *known;
        EXPECT_FALSE(parts.empty());
        int64_t area = 0;
        for (const Game::PixelRect& p : parts)
            area += int64_t(p.w) * p.h;
        int inked = 0, left = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if ((page.pixels()[y * page.width() + x] >> 24) == 0)
                    continue;
                ++inked;
                left += std::none_of(parts.begin(), parts.end(), [&](const Game::PixelRect& p) {
                    return x >= p.x && x < p.x + p.w && y >= p.y && y < p.y + p.h;
                });
            }
        EXPECT_GT(inked, 5000);
        EXPECT_EQ(left, 0) << "texels that are not clear outside the blocks";
        EXPECT_LT(double(area), c.mostOfThePage * double(page.width()) * page.height());
        EXPECT_TRUE(Game::drawPageParts(0, &page, c.x, c.y, c.w, c.h, parts)) << "drawn whole";
    }
}

TEST_F(ScreenPages, GeneralStatisticsShowWhatAnyPictureShows)
{
    expectSameLook(
        [&] {
            Game::renderGeneralStats(*ctx);
            Game::renderRunningTime(*ctx);
        },
        GameScreen::GeneralStats, TextureSlot::BgStats,
        {{&scratch(), 1, 230, 0, 256, 256}, {&Game::pageTexture(), 1, 250, 46, 128, 32}});
}

TEST_F(ScreenPages, LastGameStatisticsShowWhatAnyPictureShows)
{
    expectSameLook([&] { Game::renderLastGameStats(*ctx); }, GameScreen::LastGameStats, TextureSlot::BgStats,
                   {{&scratch(), 1, 250, 0, 256, 256}});
}

} // namespace
