// screen_draw_test.cpp -- screens read back from the real window: the logo's
// fade and the preload bar, the zooming score-203 and game-over pictures,
// the menu's frame, the challenges grid, the help screen, the language
// choice, and the game run from its start-up to the menu and into a game on
// the built packs.
#include "game_window.h"
#include "../pack_files.h"

#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/platform/fake/dialogs.h"
#include "game/callbacks.h"
#include "game/context.h"
#include "game/keys.h"
#include "game/menu.h"
#include "game/progress.h"
#include "game/save_file.h"
#include "game/screen_draw.h"
#include "game/screen_machine.h"
#include "game/screen_pages.h"
#include "game/texts.h"

#include <cstring>

using namespace GameTest;

namespace {

class ScreenDrawing : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        // Key codes are fixed and every key released before each test, so key lookups through
        // ctx->keyCodes and the key queries in the Help test start from no key down.
        Game::setFixedKeys(*ctx);
        Input::releaseAll();
        here = std::make_unique<WorkingDir>(dir);  // no common pack: texts show their keys
        // The Border texture is painted white, so the menu and language frames read back as
        // kWhite; the challenges and help tests repaint it red to tell the frame from the white
        // default.
        solid(slot(TextureSlot::Border), 64, 64, kWhite);
    }
    void TearDown() override
    {
        here.reset();
        GameWindowOnClock::TearDown();
    }
    // Indexes ctx->textures by the slot's value, so painting a slot changes the picture the screen
    // code draws from it.
    Texture& slot(TextureSlot s) { return ctx->textures[valueOf(s)]; }

    // The drawing of screen s after ms on its timer.
    void draw(GameScreen s, uint32_t ms = 0)
    {
        clear();
        ctx->screen = s;
        // The timer is reset before the clock moves, so the screen sees exactly ms elapsed and no
        // time left over from earlier draws in the same test.
        ctx->screenTimer.reset();
        advance(ms);
        Game::drawScreen(*ctx);
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
};

TEST_F(ScreenDrawing, LogoFadesOutAfterTwoSecondsAndThePreloadShowsItsBar)
{
    solid(slot(TextureSlot::BgLogo), 8, 8, kRed);
    draw(GameScreen::Logo, 2000);
    // Full red at 2000 ms, half the red channel at 2500 ms and black at 3100 ms, so the fade runs
    // after the two-second hold.
    EXPECT_EQ(at(240, 136), kRed);
    draw(GameScreen::Logo, 2500);
    EXPECT_EQ(at(240, 136), (Rgb{128, 0, 0}));
    draw(GameScreen::Logo, 3100);
    EXPECT_EQ(at(240, 136), kBlack);

    ctx->preloadProgress = 50;  // a bar of 75 units
    draw(GameScreen::Preloading);
    // The bar is drawn from the white Border texture over the red background: white inside the bar
    // at x = 60, red past its end at x = 90 and above it at y = 240.
    EXPECT_EQ(at(60, 265), kWhite);
    EXPECT_EQ(at(90, 265), kRed);
    EXPECT_EQ(at(60, 240), kRed);
}

TEST_F(ScreenDrawing, Score203PictureShrinksToItsSizeInTwoSeconds)
{
    solid(slot(TextureSlot::BgNormal), 8, 8, kBlue);
    ctx->gameState.normalMode = 1;
    solid(Game::pageTexture(), 64, 16, kRed);
    // The 64 x 16 page starts at three times its size, 192 x 48, covering x 112 to 304 and y 120
    // to 168, which holds both probed points.
    draw(GameScreen::Score203, 0);  // 192 x 48 from (112, 120)
    EXPECT_EQ(at(290, 160), kRed);
    EXPECT_EQ(at(113, 121), kRed);
    // By 2500 ms, past the two seconds, the picture is back to 64 x 16, so (290, 160) shows the
    // blue background again.
    draw(GameScreen::Score203, 2500);  // 64 x 16
    EXPECT_EQ(at(170, 130), kRed);
    EXPECT_EQ(at(290, 160), kBlue);
}

TEST_F(ScreenDrawing, GameOverPictureGrowsFromTheCentre)
{
    solid(slot(TextureSlot::BgGameover), 8, 8, kBlue);
    solid(slot(TextureSlot::GameOverText), 64, 32, kRed);
    draw(GameScreen::GameOver, 0);
    EXPECT_EQ(at(240, 136), kBlue) << "invisible at first";
    draw(GameScreen::GameOver, 1000);  // half size: 32 x 16 around the centre
    EXPECT_EQ(at(240, 136), kRed);
    EXPECT_EQ(at(220, 136), kBlue);
    draw(GameScreen::GameOver, 2500);
    // At full size the 64 x 32 picture spans x 208 to 272 and y 120 to 152 around (240, 136): x =
    // 212 and y = 124 fall inside it, and x = 200 falls outside.
    EXPECT_EQ(at(212, 136), kRed);
    EXPECT_EQ(at(240, 124), kRed);
    EXPECT_EQ(at(200, 136), kBlue);
}

TEST_F(ScreenDrawing, MenuFramesTheHighlightedEntry)
{
    solid(slot(TextureSlot::BgTitle), 8, 8, kBlue);
    ctx->gameState.noGameToContinue = 1;
    ctx->menuCursor = 2;  // its row at y = 120
    draw(GameScreen::Menu);
    // The frame around the entry at y = 120 shows white at y = 125 and y = 143, while y = 108 and
    // y = 160 outside it stay blue.
    EXPECT_EQ(at(100, 125), kWhite);
    EXPECT_EQ(at(100, 143), kWhite);
    EXPECT_EQ(at(100, 108), kBlue);
    EXPECT_EQ(at(100, 160), kBlue);
    EXPECT_EQ(at(230, 125), kBlue) << "the frame ends at 215";
}

TEST_F(ScreenDrawing, ChallengesGridShowsDoneChallengesAndTheCursor)
{
    solid(slot(TextureSlot::BgAchiev), 8, 8, kBlue);
    solid(slot(TextureSlot::Icons), 256, 256, kGreen);
    solid(slot(TextureSlot::Border), 64, 64, kRed);
    // challengeFlags is zero-based, so index 4 marks challenge 5 done; the green probe is its
    // icon, and the red probe at (49, 49) is the cursor's frame on challenge 1.
    ctx->statistics.challengeFlags[4] = 1;  // challenge 5: column 1, row 1
    ctx->selectedChallenge = 1;
    draw(GameScreen::ChallengesEnter);
    EXPECT_EQ(at(107, 107), kGreen);
    EXPECT_EQ(at(49, 49), kRed);
    EXPECT_EQ(at(165, 49), kBlue) << "challenge 3 is not done";
}

TEST_F(ScreenDrawing, HelpShowsUnlockedFeaturesAndTheSelection)
{
    solid(slot(TextureSlot::BgHelp), 8, 8, kBlue);
    solid(slot(TextureSlot::Icons), 256, 256, kGreen);
    solid(slot(TextureSlot::Border), 64, 64, kRed);
    ctx->statistics.featureFlags[2] = 1;  // the mini games
    // The selection is the run's own: brought back to feature 1 as a player would.
    Game::setFixedKeys(*ctx);
    // At most four Left presses reach feature 1. The key answers are refreshed after each press
    // and after each release, so every press is seen as a new one; the ASSERT stops the test if
    // feature 1 is never reached.
    for (int i = 0; i < 4 && Game::selectedFeature() != 1; ++i) {
        Input::setKey(ctx->keyCodes[valueOf(GameKey::Left)], true);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);  // a new frame's answers
        Game::helpScreenInput(*ctx);
        Input::setKey(ctx->keyCodes[valueOf(GameKey::Left)], false);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);
    }
    ASSERT_EQ(Game::selectedFeature(), 1u);
    draw(GameScreen::Help);
    EXPECT_EQ(at(140, 215), kGreen);
    EXPECT_EQ(at(85, 215), kBlue) << "a locked feature shows no icon";
    EXPECT_EQ(at(30, 215), kRed) << "feature 1 is selected";
}

TEST_F(ScreenDrawing, LanguageFrameFollowsTheChoice)
{
    solid(slot(TextureSlot::BgGameover), 8, 8, kBlue);
    std::strcpy(ctx->gameState.language, "en");
    draw(GameScreen::Language);
    EXPECT_EQ(at(245, 130), kWhite);
    EXPECT_EQ(at(245, 55), kBlue);
    // With the language cleared, the draw itself stores "fr" and frames the upper row at y = 55
    // instead of the "en" row.
    std::memset(ctx->gameState.language, 0, 3);
    draw(GameScreen::Language);
    EXPECT_STREQ(ctx->gameState.language, "fr");
    EXPECT_EQ(at(245, 55), kWhite);
}

// The whole game from its start-up: preload, logo, menu, on copies of the
// packs the build makes.
class GameRun : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        // Packs 0 and 1 are copied into the temporary folder, which then serves as the working,
        // pack and save folder.
        ASSERT_TRUE(copyBuiltPack(dir, 0));
        ASSERT_TRUE(copyBuiltPack(dir, 1));
        here = std::make_unique<WorkingDir>(dir);
        Game::setPackFolder(dir.file(""));
        Game::setSaveFolder(dir.file(""));
        Platform::scriptDialogs(true);
        App::clearQuit();
        Input::releaseAll();
        Game::currentSubmenu() = 0;
    }
    void TearDown() override
    {
        // Teardown undoes SetUp in reverse: dialogs back to normal, the folders cleared, the
        // working folder restored.
        Platform::scriptDialogs(false);
        Game::setSaveFolder("");
        Game::setPackFolder("");
        here.reset();
        App::clearQuit();
        GameWindowOnClock::TearDown();
    }
    // The keys are held for this one frame only. The clock advances first, then key answers are
    // refreshed and the game runs a whole frame, drawing included.
    void frame(uint32_t ms = 16, std::initializer_list<GameKey> keys = {})
    {
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], true);
        clear();
        advance(ms);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);
        Game::frame(*ctx);
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], false);
    }

    TempDir dir;
    std::unique_ptr<WorkingDir> here;
};

TEST_F(GameRun, FromThePreloadThroughTheLogoToTheMenu)
{
    Game::init(*ctx);
    EXPECT_EQ(ctx->screen, GameScreen::PreloadStart);
    std::strcpy(ctx->gameState.language, "en");
    ctx->gameState.identitySet = 1;
    int frames = 0;
    // The 40-frame cap and the quit check keep a stuck start-up from looping forever; 19 frames
    // are expected.
    while (ctx->screen != GameScreen::Logo && frames < 40 && !App::quitting()) {
        frame();
        ++frames;
    }
    ASSERT_EQ(ctx->screen, GameScreen::Logo);
    EXPECT_EQ(frames, 19) << "the preload start with step 0, then 18 steps";
    frame(1000);
    EXPECT_NE(at(240, 136), kBlack) << "the logo";
    // 1000 plus 2100 ms puts the logo past the 3100 ms at which its fade ends, so the next screen
    // is MenuEnter.
    frame(2100);
    EXPECT_EQ(ctx->screen, GameScreen::MenuEnter);
    frame();
    EXPECT_EQ(ctx->screen, GameScreen::Menu);
    frame();
    EXPECT_NE(at(240, 136), kBlack) << "the menu's background";
    // A non-zero width shows the menu rendered its save line into ScratchText.
    EXPECT_GT(ctx->textures[valueOf(TextureSlot::ScratchText)].width(), 0) << "the save line";

    // "New game" on the first entry starts a normal game; Enter pauses it.
    frame(16, {GameKey::Confirm});
    EXPECT_EQ(ctx->screen, GameScreen::PlayEnter);
    frame();
    EXPECT_EQ(ctx->screen, GameScreen::Playing);
    frame();
    EXPECT_EQ(ctx->playState, PlayState::Falling);
    EXPECT_NE(at(150, 136), kBlack) << "the board";
    frame(16, {GameKey::Start});
    // Start during play returns to MenuEnter with the cursor on entry 3, and Continue then heads
    // the menu list.
    EXPECT_EQ(ctx->screen, GameScreen::MenuEnter);
    EXPECT_EQ(ctx->menuCursor, 3);
    frame();
    EXPECT_EQ(ctx->screen, GameScreen::Menu);
    EXPECT_EQ(Game::menuList(*ctx).front(), Game::MenuEntry::Continue);
    EXPECT_FALSE(App::quitting());
}

} // namespace
