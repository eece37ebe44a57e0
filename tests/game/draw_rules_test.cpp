// draw_rules_test.cpp -- the rules of the game's drawing that need no window:
// sizes, layers, block pictures, the announce popups' growth and the running
// character's capture.
#include "game_fixture.h"

#include "engine/platform/fake/dialogs.h"
#include "game/board_draw.h"
#include "game/draw.h"
#include "game/overlays.h"
#include "game/texts.h"

using namespace GameTest;

namespace {

// The smallest power of two that holds n, but never under 8 or over 1024: 0 gives 8, 9 gives 16
// and 5000 gives 1024.
TEST(DrawRules, TextureSizeIsThePowerOfTwoThatHolds)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 8},     {8, 8},     {9, 16},     {16, 16},  {17, 32},
                                                   {100, 128}, {512, 512}, {513, 1024}, {5000, 1024}};
    for (auto [n, size] : cases)
        EXPECT_EQ(Game::textureSize(n), size) << n;
}

// Depth is layer - 99, and layers above 10 all take the depth of 10.
TEST(DrawRules, LayersMapToDepthsAndStopAtTen)
{
    EXPECT_FLOAT_EQ(Game::layerDepth(0), -99.0f);
    EXPECT_FLOAT_EQ(Game::layerDepth(3), -96.0f);
    EXPECT_FLOAT_EQ(Game::layerDepth(10), -89.0f);
    EXPECT_FLOAT_EQ(Game::layerDepth(15), -89.0f);
}

TEST(DrawRules, BlockPicturesOfEachKindAndColourSet)
{
    struct Case {
        int32_t kind, set, x, y;
    };
    // The corners fit a grid of 24-pixel blocks starting at (150, 100). Kinds 1 to 4 are on one
    // row and kinds 5 to 7 on the next, and each colour set is 48 pixels lower. Kind 6 in set 1: x
    // = 150 + 24 = 174, y = 100 + 24 + 48 = 172.
    for (const Case& c : {Case{1, 0, 150, 100}, Case{4, 0, 222, 100}, Case{5, 0, 150, 124}, Case{7, 0, 198, 124},
                          Case{1, 2, 150, 196}, Case{6, 1, 174, 172}}) {
        int32_t x = 0, y = 0;
        Game::blockSource(c.kind, c.set, x, y);
        EXPECT_EQ(x, c.x) << c.kind << "/" << c.set;
        EXPECT_EQ(y, c.y) << c.kind << "/" << c.set;
    }
}

TEST(DrawRules, AnnouncePopupsGrowStayAndShrink)
{
    // Over the first 1000 ms the size grows by one per 20 ms, rounding down (999 gives 49). It
    // holds 50 until 5000 ms, then falls back to 0 by 6000 ms (5500 gives 25).
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0},     {500, 25},  {999, 49},  {1000, 50},
                                                  {4999, 50}, {5000, 50}, {5500, 25}, {5999, 0}};
    for (auto [t, size] : cases)
        EXPECT_EQ(Game::announceSize(t), size) << t;
}

class RunningCharacter : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Message boxes are counted and recorded instead of shown.
        Platform::scriptDialogs(true);
        // Just over the hour that a run needs; 3600 seconds gives no run.
        ctx->statistics.runningSeconds = 3601;
        ctx->screen = GameScreen::GeneralStats;
        // End whatever run an earlier test left, then let the check timer pass.
        advance(8000);
        Game::runningCharacter(*ctx);
        advance(2001);
        Game::runningCharacter(*ctx);
    }
    void TearDown() override
    {
        Platform::scriptDialogs(false);
        GameFixture::TearDown();
    }

    // The next run: character c, 3 s long, leftward; the draw of 95 starts it.
    void scriptRun(int character)
    {
        // scriptedRandom hands back each entry minus one, so the draws are 95, the character,
        // 1000, 0, 0 and 10.
        scriptedKinds() = {96, character + 1, 1001, 1, 1, 11};
        advance(2001);
        Game::runningCharacter(*ctx);
    }

    // One frame with the catching key pressed.
    void catchFrame()
    {
        // Held for one 16 ms frame only, then released, so a catch is a single press.
        Input::setKey(ctx->keyCodes[valueOf(GameKey::Special)], true);
        beginFrame(16);
        Game::runningCharacter(*ctx);
        Input::setKey(ctx->keyCodes[valueOf(GameKey::Special)], false);
    }
};

TEST_F(RunningCharacter, CaughtOnlyAsCharacterZeroOnTheGeneralStatistics)
{
    struct Case {
        int character;
        GameScreen screen;
        bool caught;
    };
    for (const Case& c : {Case{0, GameScreen::GeneralStats, true}, Case{1, GameScreen::GeneralStats, false},
                          Case{0, GameScreen::Menu, false}, Case{0, GameScreen::LastGameStats, false}}) {
        ctx->testMode = false;
        ctx->screen = c.screen;
        // The count before this case, so only this case's box is checked.
        const int boxes = Platform::scriptedView().boxes;
        scriptRun(c.character);
        // An empty queue means all six draws were taken.
        EXPECT_TRUE(scriptedKinds().empty()) << "a run started";
        catchFrame();
        EXPECT_EQ(ctx->testMode, c.caught) << c.character << " on screen " << valueOf(c.screen);
        EXPECT_EQ(Platform::scriptedView().boxes, boxes + (c.caught ? 1 : 0));
        if (c.caught) {
            EXPECT_EQ(Platform::scriptedView().boxCaption, Game::text(*ctx, "cheat.title"));
            EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, "cheat.mini"));
        }
        // A second catch finds the test mode on: no second box.
        catchFrame();
        EXPECT_EQ(Platform::scriptedView().boxes, boxes + (c.caught ? 1 : 0));
        // Runs past the 3 s run's end, so the next case starts with no run on screen.
        advance(3100);
        Game::runningCharacter(*ctx);  // the run ends
    }
}

TEST_F(RunningCharacter, NoRunBeforeAnHourNorOnTheFirstScreens)
{
    struct Case {
        uint32_t seconds;
        GameScreen screen;
    };
    for (const Case& c : {Case{3600, GameScreen::GeneralStats}, Case{5000, GameScreen::PreloadStart},
                          Case{5000, GameScreen::Logo}}) {
        ctx->statistics.runningSeconds = c.seconds;
        ctx->screen = c.screen;
        scriptRun(0);
        // All six entries are left, so no draw was taken and no run started.
        EXPECT_EQ(scriptedKinds().size(), 6u) << "no draw at " << c.seconds << " s";
        catchFrame();
        EXPECT_FALSE(ctx->testMode);
    }
}

} // namespace
