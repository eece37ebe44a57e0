// themes_pad_draw_test.cpp -- the themes and pad set-up screens read back
// from the real window: previews flying to the strip and to the big place of
// the chosen theme, and the pad cursor's bar on a key row and on OK.
#include "game_window.h"
#include "../pack_files.h"

#include "engine/core/raw_input.h"
#include "engine/platform/fake/dialogs.h"
#include "game/keys.h"
#include "game/pad_setup.h"
#include "game/texts.h"
#include "game/themes_screen.h"

using namespace GameTest;

namespace {

class ThemesDrawing : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        Game::setFixedKeys(*ctx);
        Input::releaseAll();
        here = std::make_unique<WorkingDir>(dir);
        Game::setPackFolder(dir.file(""));
        solid(ctx->textures[valueOf(TextureSlot::BgThemes)], 8, 8, kBlack);
    }
    void TearDown() override
    {
        Game::setPackFolder("");
        here.reset();
        GameWindowOnClock::TearDown();
    }

    // Theme pack n whose preview is one colour.
    void themePack(int n, const Rgb& c)
    {
        Image preview;
        ASSERT_TRUE(preview.create(128, 128));
        preview.fill(argb(c));
        const std::string png = dir.file("preview.png");
        ASSERT_TRUE(preview.save(png.c_str(), ImageTypePng));
        ASSERT_TRUE(writePack(dir, dir.file(Game::themePackFile(n)),
                              {{"id", Game::packIdText(n)}, {"themesPreviews-win32", TempDir::read(png)}}));
    }

    void draw(uint32_t ms)
    {
        advance(ms);
        clear();
        Game::themesScreen(*ctx, true, false);
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
};

TEST_F(ThemesDrawing, TheChosenThemeStandsBigTheOthersInTheStrip)
{
    themePack(1, kRed);
    themePack(2, kGreen);
    themePack(3, kBlue);
    themePack(4, kWhite);
    ctx->gameState.themePack = 3;
    Game::themesScreen(*ctx, false, true);
    ASSERT_EQ(Game::themesView().count, 4);
    draw(0);    // the targets are set by the first drawing
    draw(16);   // on their way
    draw(600);  // arrived
    EXPECT_EQ(at(239, 159), kBlue) << "the third, big and tilted at (175, 95)";
    EXPECT_EQ(at(42, 232), kWhite) << "the fourth at x 10";
    EXPECT_EQ(at(97, 232), kRed) << "the first at x 65";
    EXPECT_EQ(at(152, 232), kGreen) << "the second at x 120";
    EXPECT_EQ(at(200, 232), kBlack);

    // Right chooses the fourth: it flies to the big place in half a second.
    Input::setKey(ctx->keyCodes[valueOf(GameKey::Right)], true);
    Game::queryKey(*ctx, GameKey::Right, true, true);
    Game::themesScreen(*ctx, false, false);
    Input::setKey(ctx->keyCodes[valueOf(GameKey::Right)], false);
    EXPECT_EQ(ctx->gameState.themePack, 4);
    draw(0);
    draw(600);
    EXPECT_EQ(at(239, 159), kWhite);
    EXPECT_EQ(at(42, 232), kRed);
}

class PadDrawing : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        Game::setFixedKeys(*ctx);
        Platform::scriptDialogs(true);
        here = std::make_unique<WorkingDir>(dir);
        solid(ctx->textures[valueOf(TextureSlot::BgGameover)], 8, 8, kBlue);
        solid(ctx->textures[valueOf(TextureSlot::Border)], 64, 64, kWhite);
    }
    void TearDown() override
    {
        here.reset();
        Platform::scriptDialogs(false);
        GameWindowOnClock::TearDown();
    }
    TempDir dir;
    std::unique_ptr<WorkingDir> here;
};

TEST_F(PadDrawing, CursorBarOnAKeyRowAndOnOk)
{
    Game::padSetupRow() = 2;
    Game::padSetupScreen(*ctx, true, false);
    EXPECT_EQ(at(300, 100), kWhite) << "row 2 at y 95";
    EXPECT_EQ(at(300, 85), kBlue);
    clear();
    Game::padSetupRow() = 12;
    Game::padSetupScreen(*ctx, true, false);
    EXPECT_EQ(at(40, 267), kWhite) << "the OK row's bar at (18, 262), 50 wide";
    EXPECT_EQ(at(100, 267), kBlue);
}

} // namespace
