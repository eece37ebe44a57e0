// screen_machine_test.cpp -- the screen machine without a window: entry steps
// that last one frame, the delays of the logo, score-203 and game-over
// screens on the driven clock, Back to the menu, the language and themes
// exits, the audio keys, and the start-up and focus-loss callbacks.
#include "game/callbacks.h"
#include "game/screen_machine.h"
#include "game_fixture.h"
#include "pack_files.h"

#include "engine/core/app.h"
#include "engine/platform/fake/dialogs.h"
#include "game/texts.h"

#include <cstring>

using GameTest::GameFixture;

namespace {

class ScreenMachine : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Platform::scriptDialogs(true);
        // Scripted dialogs are counted in Platform::scriptedView() instead of being shown, which
        // lets tests check how many boxes and dialogs opened and what the last box said.
        App::clearQuit();
        // Only theme pack 1 is copied, so a theme change to pack 2 finds nothing to load.
        ASSERT_TRUE(GameTest::copyBuiltPack(packs, 1));
        Game::setPackFolder(packs.file(""));
        here = std::make_unique<GameTest::WorkingDir>(packs);  // no common pack: texts show their keys
        // Each test starts with no game to continue and English chosen, whatever the base fixture
        // left.
        ctx->gameState.noGameToContinue = 1;
        std::strcpy(ctx->gameState.language, "en");
    }
    // Tear-down undoes SetUp in reverse order and clears the quit flag again, so a test that ends
    // the run, such as the fatal preload, does not leave App::quitting() set for the next.
    void TearDown() override
    {
        here.reset();
        Game::setPackFolder("");
        Platform::scriptDialogs(false);
        App::clearQuit();
        GameFixture::TearDown();
    }

    // Puts the machine straight on a screen and restarts its timer, so the delays tested below
    // count from zero as if the screen had just been entered.
    void at(GameScreen s)
    {
        ctx->screen = s;
        ctx->screenTimer.reset();
    }

    // A save counts as written only when "save.bin" exists in the save folder; the tests rely on
    // each one starting without it.
    bool saved() const { return TempDir::exists(saveDir.file("save.bin")); }

    TempDir packs;  // theme pack 1 only
    std::unique_ptr<GameTest::WorkingDir> here;
};

// Every "Enter" screen hands over to its shown screen after a single step, and the raw values 0,
// 34 and -7 all lead to the menu entry.
TEST_F(ScreenMachine, EntryStepsLastOneFrame)
{
    const struct {
        GameScreen from, to;
    } cases[] = {
        {GameScreen::HighScoresEnter, GameScreen::HighScores},
        {GameScreen::GeneralStatsEnter, GameScreen::GeneralStats},
        {GameScreen::LastGameStatsEnter, GameScreen::LastGameStats},
        {GameScreen::ChallengesEnter, GameScreen::Challenges},
        {GameScreen::HelpEnter, GameScreen::Help},
        {GameScreen::ThemesEnter, GameScreen::Themes},
        {GameScreen::Score203Enter, GameScreen::Score203},
        {GameScreen::GameOverEnter, GameScreen::GameOver},
        {GameScreen::LanguageEnter, GameScreen::Language},
        {GameScreen(0), GameScreen::MenuEnter},
        {GameScreen(34), GameScreen::MenuEnter},
        {GameScreen(-7), GameScreen::MenuEnter},
    };
    for (const auto& c : cases) {
        at(c.from);
        // valueOf prints the screen as a number, which tells the failing case apart.
        EXPECT_EQ(step(), c.to) << "from " << valueOf(c.from);
    }
}

TEST_F(ScreenMachine, MenuEntryWritesTheSave)
{
    at(GameScreen::MenuEnter);
    EXPECT_FALSE(saved());
    // The save is written on the step that leaves the menu entry, not before it.
    EXPECT_EQ(step(), GameScreen::Menu);
    EXPECT_TRUE(saved());
}

// A start without its common pack ends the run at once: the first-run boxes
// and dialogs never open.
TEST_F(ScreenMachine, FatalPreloadFailureQuitsWithoutTheFirstRunDialogs)
{
    // With identitySet at 0 a first run would ask for an identity; staying 0 below shows that no
    // first-run dialog ran.
    ctx->gameState.identitySet = 0;
    at(GameScreen::PreloadStart);
    step();
    EXPECT_TRUE(App::quitting());
    // Exactly one box opens, carrying the common pack's error text, and no dialog follows it.
    EXPECT_EQ(Platform::scriptedView().boxes, 1);
    EXPECT_EQ(Platform::scriptedView().boxText, Game::text(*ctx, "packError.common"));
    EXPECT_EQ(Platform::scriptedView().dialogs, 0);
    EXPECT_EQ(ctx->gameState.identitySet, 0);
}

TEST_F(ScreenMachine, LogoStaysJustOverThreeSeconds)
{
    at(GameScreen::Logo);
    // The cursor is set away from 1 to show that leaving the logo puts it back on the first menu
    // line.
    ctx->menuCursor = 5;
    // 3000 ms keeps the logo and one more ms leaves it, so the delay is strictly over three
    // seconds.
    EXPECT_EQ(step({}, 3000), GameScreen::Logo);
    EXPECT_EQ(step({}, 1), GameScreen::MenuEnter);
    EXPECT_EQ(ctx->menuCursor, 1);
}

TEST_F(ScreenMachine, Score203ThenGameOverThenLastGameStatistics)
{
    ctx->gameState.noGameToContinue = 0;
    ctx->gameState.score = 203;
    // Sounds are off so the score-203 screen plays nothing.
    ctx->soundsOn = false;
    at(GameScreen::Score203Enter);
    EXPECT_EQ(step(), GameScreen::Score203);
    // Entering the score-203 screen already ends the game: there is no game to continue from here
    // on.
    EXPECT_EQ(ctx->gameState.noGameToContinue, 1);
    // Score203 stays for 6000 ms and leaves on the next ms; GameOver then stays 3000 ms the same
    // way.
    EXPECT_EQ(step({}, 6000), GameScreen::Score203);
    EXPECT_EQ(step({}, 1), GameScreen::GameOverEnter);
    EXPECT_EQ(step(), GameScreen::GameOver);
    EXPECT_EQ(step({}, 3000), GameScreen::GameOver);
    // The save and the best normal score of 203 are written only as the game-over screen gives way
    // to the last game's statistics.
    EXPECT_FALSE(saved());
    EXPECT_EQ(step({}, 1), GameScreen::LastGameStatsEnter);
    EXPECT_TRUE(saved());
    EXPECT_EQ(ctx->gameState.bestNormal, 203u);
    EXPECT_EQ(step(), GameScreen::LastGameStats);
    EXPECT_EQ(step({GameKey::Back}), GameScreen::MenuEnter);
}

TEST_F(ScreenMachine, BackLeavesTheShownScreensForTheMenu)
{
    for (GameScreen entry : {GameScreen::HighScoresEnter, GameScreen::GeneralStatsEnter,
                             GameScreen::LastGameStatsEnter, GameScreen::ChallengesEnter, GameScreen::HelpEnter,
                             GameScreen::ThemesEnter}) {
        at(entry);
        const GameScreen shown = step();
        // An empty frame keeps each shown screen; only Back leaves it.
        EXPECT_EQ(step(), shown) << valueOf(entry);
        EXPECT_EQ(step({GameKey::Back}), GameScreen::MenuEnter) << valueOf(entry);
    }
}

TEST_F(ScreenMachine, ChallengesEntryPutsTheCursorOnTheFirstChallenge)
{
    // Column, row and selection start far from the first challenge, so the entry step's reset is
    // visible.
    ctx->challengeColumn = 2;
    ctx->challengeRow = 3;
    ctx->selectedChallenge = 12;
    at(GameScreen::ChallengesEnter);
    step();
    EXPECT_EQ(ctx->challengeColumn, 0);
    EXPECT_EQ(ctx->challengeRow, 0);
    EXPECT_EQ(ctx->selectedChallenge, 1);
    // Right moves the selection from challenge 1 to challenge 2.
    step({GameKey::Right});
    EXPECT_EQ(ctx->selectedChallenge, 2);
}

TEST_F(ScreenMachine, ThemesLeaveForThePreloadOnlyWhenTheThemeChanged)
{
    ctx->gameState.themePack = 1;
    at(GameScreen::ThemesEnter);
    // Back with the theme unchanged returns to the menu, with no reload.
    step();
    step({GameKey::Back});
    EXPECT_EQ(ctx->screen, GameScreen::MenuEnter);

    at(GameScreen::ThemesEnter);
    step();
    ctx->gameState.themePack = 2;  // chosen on the screen; pack 2 is not there
    step({GameKey::Back});
    // A changed theme sends the machine back to the preload, where the missing pack 2 is replaced
    // by theme 1 without ending the run.
    EXPECT_EQ(ctx->screen, GameScreen::PreloadStart);
    EXPECT_EQ(ctx->gameState.themePack, 1) << "the missing pack falls back to theme 1";
    EXPECT_FALSE(App::quitting());
}

TEST_F(ScreenMachine, LanguageIsConfirmedOnItsSecondFrameAndRestartsTheLoad)
{
    at(GameScreen::LanguageEnter);
    // Texts are filled first so that confirming can be seen to empty them for the reload.
    ctx->texts.parse("a=b\n");
    ASSERT_FALSE(ctx->texts.isEmpty());
    EXPECT_EQ(step({GameKey::Confirm}), GameScreen::Language) << "the entry frame confirms nothing";
    EXPECT_EQ(step(), GameScreen::Language);
    // The Special key confirms the language just as Confirm would on a later frame.
    EXPECT_EQ(step({GameKey::Special}), GameScreen::PreloadStart);
    EXPECT_TRUE(ctx->texts.isEmpty());

    // The sound-on key confirms the language and switches everything on.
    at(GameScreen::Language);
    ctx->musicOn = ctx->soundsOn = false;
    // SoundOn confirms the language and also turns music and sounds on.
    EXPECT_EQ(step({GameKey::SoundOn}), GameScreen::PreloadStart);
    EXPECT_TRUE(ctx->musicOn);
    EXPECT_TRUE(ctx->soundsOn);
    EXPECT_FALSE(App::quitting());
}

// The cycle goes from both on to music only, to sounds only, to both off, and back to both on.
TEST_F(ScreenMachine, SoundCycleStepsThroughTheFourSettings)
{
    const struct {
        bool music, sounds, musicAfter, soundsAfter;
    } cases[] = {
        {true, true, true, false},
        {true, false, false, true},
        {false, true, false, false},
        {false, false, true, true},
    };
    at(GameScreen::HighScores);
    for (const auto& c : cases) {
        ctx->musicOn = c.music;
        ctx->soundsOn = c.sounds;
        step({GameKey::SoundCycle});
        EXPECT_EQ(ctx->musicOn, c.musicAfter) << c.music << c.sounds;
        EXPECT_EQ(ctx->soundsOn, c.soundsAfter) << c.music << c.sounds;
        // An empty frame between cases keeps each press on a frame of its own.
        step();
    }
    // Both keys in one frame: everything on, then one step of the cycle.
    ctx->musicOn = ctx->soundsOn = false;
    // SoundOn is handled first in the frame: both go on, then the cycle's single step leaves music
    // only.
    step({GameKey::SoundOn, GameKey::SoundCycle});
    EXPECT_TRUE(ctx->musicOn);
    EXPECT_FALSE(ctx->soundsOn);
}

TEST_F(ScreenMachine, BackStopsATransferWithItsBox)
{
    for (auto [s, key] : {std::pair{GameScreen::DownloadEnter, "netGet.stop"},
                          std::pair{GameScreen::Upload, "netSet.stop"}}) {
        // Back from the download's entry screen or the upload screen returns to the menu and opens
        // one box whose text is the stop key of that transfer.
        at(s);
        const int boxes = Platform::scriptedView().boxes;
        EXPECT_EQ(step({GameKey::Back}), GameScreen::MenuEnter);
        EXPECT_EQ(Platform::scriptedView().boxes, boxes + 1);
        EXPECT_EQ(Platform::scriptedView().boxText, key);
    }
}

TEST_F(ScreenMachine, PlayTimeCountsOnlyWhilePlaying)
{
    ctx->frameTimer.reset();
    at(GameScreen::HighScores);
    // 1500 ms on a non-playing screen adds one whole second of running time and none of play time.
    step({}, 1500);
    EXPECT_EQ(ctx->statistics.normalPlaySeconds, 0u);
    EXPECT_EQ(ctx->statistics.runningSeconds, 1u);
}

TEST_F(ScreenMachine, FocusLostDuringPlaySavesAndPausesToTheMenu)
{
    // A piece resting over a full row that is flashing.
    fillRow(21);
    setRow(20, "1.........");
    placePiece(2, 3, 17);
    ctx->playState = PlayState::RowFlash;
    ctx->gameState.noGameToContinue = 0;
    Game::pauseOnDeactivate(*ctx, true);
    EXPECT_EQ(ctx->screen, GameScreen::MenuEnter);
    EXPECT_EQ(ctx->menuCursor, 3);
    EXPECT_EQ(ctx->playState, PlayState::Falling);
    EXPECT_EQ(ctx->gameState.score, 2u) << "the flashing row is removed and scored";
    EXPECT_TRUE(saved());
    EXPECT_EQ(ctx->gameState.noGameToContinue, 0);
}

TEST_F(ScreenMachine, FocusLostElsewhereRestartsTheScreenDelay)
{
    at(GameScreen::Logo);
    step({}, 2500);
    // Focus loss away from play saves nothing but restarts the screen's timer: after it, 2500 ms
    // keep the logo and 501 more leave it, 3001 ms from the restart.
    Game::pauseOnDeactivate(*ctx, true);
    EXPECT_FALSE(saved());
    EXPECT_EQ(step({}, 2500), GameScreen::Logo);
    EXPECT_EQ(step({}, 501), GameScreen::MenuEnter);
}

TEST_F(ScreenMachine, InitStartsAtThePreloadWithTheFixedKeysAndTheFirstTheme)
{
    // The key table is zeroed first, so the comparison below proves that init writes the fixed
    // keys.
    std::memset(ctx->keyCodes, 0, sizeof ctx->keyCodes);
    // The screen and play state are set away from their start values, so init can be seen to reset
    // both.
    ctx->screen = GameScreen::Menu;
    ctx->playState = PlayState::ClearRows;
    EXPECT_EQ(Game::init(*ctx), 0);
    EXPECT_EQ(ctx->screen, GameScreen::PreloadStart);
    EXPECT_EQ(ctx->playState, PlayState::Spawn);
    const uint8_t keys[] = {'A', 'Z', 'E', 'R', 'T', 'Y', 0x0D, 0x08, 0x26, 0x28, 0x25, 0x27};
    EXPECT_EQ(std::memcmp(ctx->keyCodes, keys, sizeof keys), 0);
    // With no save present, init writes a default one, with theme pack 1.
    EXPECT_TRUE(saved()) << "a missing save is replaced by the defaults";
    EXPECT_EQ(ctx->gameState.themePack, 1);
    // The run loop's callback hands on what the game's start-up returns.
    EXPECT_EQ(Game::initCallback(), 0);
}

} // namespace
