// menu_test.cpp -- the main menu without a window: the lists by progress,
// the wrapping cursor, submenus and Back, the start of normal and mini games
// with the erase question and what they count and unlock, and the boxes.
#include "game/menu.h"
#include "game_fixture.h"
#include "pack_files.h"

#include "engine/core/app.h"
#include "engine/platform/fake/dialogs.h"
#include "engine/platform/fake/joystick.h"

using GameTest::GameFixture;
using E = Game::MenuEntry;

namespace {

// Menu fixture: box and dialog answers come from the script, the quit flag is cleared, and the
// working directory is an empty temporary one; each test starts at the root menu with the cursor
// on its first entry and no game to continue.
class Menu : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Platform::scriptDialogs(true);
        App::clearQuit();
        // Without pack files the text lookups return their keys, which is why the box and dialog
        // checks compare against key strings such as "quit.msg".
        here = std::make_unique<GameTest::WorkingDir>(noPacks);  // texts show their keys
        Game::currentSubmenu() = 0;
        ctx->screen = GameScreen::Menu;
        ctx->menuCursor = 1;
        ctx->gameState.noGameToContinue = 1;
    }
    void TearDown() override
    {
        // The working directory is restored before the base fixture tears down, while noPacks
        // still exists.
        here.reset();
        Game::currentSubmenu() = 0;
        Platform::scriptDialogs(false);
        App::clearQuit();
        GameFixture::TearDown();
    }

    void press(std::initializer_list<GameKey> keys)
    {
        // frameWith holds the given keys for one frame around a single mainMenu call.
        frameWith(keys, [&] { Game::mainMenu(*ctx, false); });
        // Without this extra frame the next press of a key still held from this one would not be a
        // fresh press.
        beginFrame(16);  // a fresh press next time
    }

    // Moves the cursor onto entry e of the shown list and confirms it.
    void choose(E e)
    {
        const std::vector<E> list = Game::menuList(*ctx);
        // When e is not in the list the cursor is left where it was and Confirm acts on that
        // entry.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == e)
                ctx->menuCursor = int32_t(i + 1);
        press({GameKey::Confirm});
    }

    // Feature flags are indexed by the feature's value minus one.
    void unlock(Feature f) { ctx->statistics.featureFlags[valueOf(f) - 1] = 1; }

    TempDir noPacks;
    std::unique_ptr<GameTest::WorkingDir> here;
};

TEST_F(Menu, ListsFollowProgressAndTheSave)
{
    // A fresh save shows five root entries; a game to continue adds Continue and the unlocked
    // features add Stats and Challenges.
    EXPECT_EQ(Game::menuList(*ctx), (std::vector<E>{E::New, E::Scores, E::Options, E::Online, E::Quit}));
    ctx->gameState.noGameToContinue = 0;
    unlock(Feature::Statistics);
    unlock(Feature::Challenges);
    EXPECT_EQ(Game::menuList(*ctx), (std::vector<E>{E::Continue, E::New, E::Scores, E::Stats, E::Challenges,
                                                     E::Options, E::Online, E::Quit}));

    Game::currentSubmenu() = valueOf(E::Online);
    EXPECT_EQ(Game::menuList(*ctx), (std::vector<E>{E::OnlineRank, E::OnlineGet, E::OnlineId}));
    ctx->gameState.saveId = 7;
    // A nonzero saveId is what adds the upload entry to the Online submenu.
    EXPECT_EQ(Game::menuList(*ctx), (std::vector<E>{E::OnlineRank, E::OnlineSet, E::OnlineGet, E::OnlineId}));

    Game::currentSubmenu() = valueOf(E::Options);
    EXPECT_EQ(Game::menuList(*ctx), (std::vector<E>{E::Help, E::Language}));
    unlock(Feature::Themes);
    Platform::fakeJoystick(0).present = true;
    // Pad appears only while a joystick is present and Themes only once unlocked.
    EXPECT_EQ(Game::menuList(*ctx), (std::vector<E>{E::Help, E::Pad, E::Themes, E::Language}));

    // The normal/mini choice only while mini games can be started.
    Game::currentSubmenu() = valueOf(E::New);
    // Without test mode or unlocked mini games the New submenu shows the root list, which here
    // starts with Continue because a game is saved.
    EXPECT_EQ(Game::menuList(*ctx).front(), E::Continue);
    ctx->testMode = true;
    EXPECT_EQ(Game::menuList(*ctx), (std::vector<E>{E::NewNormal, E::NewMini}));
}

TEST_F(Menu, CursorWrapsAtBothEnds)
{
    // A cursor of 0 is moved to 1 even on a frame with no key.
    ctx->menuCursor = 0;
    press({});
    EXPECT_EQ(ctx->menuCursor, 1);
    press({GameKey::Up});
    // Up from the first entry wraps to the last, entry 5 of the five-entry root list.
    EXPECT_EQ(ctx->menuCursor, 5);
    press({GameKey::Down});
    EXPECT_EQ(ctx->menuCursor, 1);
    press({GameKey::Down, GameKey::Up});
    EXPECT_EQ(ctx->menuCursor, 2) << "Down wins";
}

TEST_F(Menu, SubmenusOpenOnConfirmAndCloseOnBack)
{
    // Opening a submenu puts the cursor back on its first entry.
    choose(E::Options);
    EXPECT_EQ(Game::currentSubmenu(), valueOf(E::Options));
    EXPECT_EQ(ctx->menuCursor, 1);
    EXPECT_EQ(ctx->screen, GameScreen::Menu);
    choose(E::Language);
    EXPECT_EQ(ctx->screen, GameScreen::LanguageEnter);
    EXPECT_EQ(Game::currentSubmenu(), valueOf(E::Options)) << "the menu comes back in its submenu";
    ctx->screen = GameScreen::Menu;
    ctx->menuCursor = 2;
    // Back leaves the submenu for the root and resets the cursor from 2 to 1.
    press({GameKey::Back});
    EXPECT_EQ(Game::currentSubmenu(), 0);
    EXPECT_EQ(ctx->menuCursor, 1);
    press({GameKey::Back});
    EXPECT_EQ(ctx->screen, GameScreen::Menu) << "Back in the root does nothing";
}

TEST_F(Menu, EntriesOpenTheirScreens)
{
    const struct {
        int32_t submenu;
        E entry;
        GameScreen screen;
    } cases[] = {
        {0, E::Scores, GameScreen::HighScoresEnter},
        {6, E::StatsGeneral, GameScreen::GeneralStatsEnter},
        {6, E::StatsLast, GameScreen::LastGameStatsEnter},
        {0, E::Challenges, GameScreen::ChallengesEnter},
        {10, E::Help, GameScreen::HelpEnter},
        {10, E::Themes, GameScreen::ThemesEnter},
        {15, E::OnlineGet, GameScreen::DownloadEnter},
        {15, E::OnlineSet, GameScreen::UploadEnter},
        {15, E::OnlineRank, GameScreen::RankingEnter},
    };
    // Unlocking Challenges and Themes and giving a saveId make every entry in the table appear in
    // its list.
    unlock(Feature::Challenges);
    unlock(Feature::Themes);
    ctx->gameState.saveId = 3;
    for (const auto& c : cases) {
        Game::currentSubmenu() = c.submenu;
        ctx->screen = GameScreen::Menu;
        choose(c.entry);
        EXPECT_EQ(ctx->screen, c.screen) << valueOf(c.entry);
    }
}

TEST_F(Menu, RankingWithoutAnOnlineSaveExplainsWithABox)
{
    // saveId is still 0 here, so the ranking is refused with a box and the screen stays on the
    // menu.
    Game::currentSubmenu() = valueOf(E::Online);
    choose(E::OnlineRank);
    EXPECT_EQ(ctx->screen, GameScreen::Menu);
    EXPECT_EQ(Platform::scriptedView().boxCaption, "rank.offlineSave.title");
    EXPECT_EQ(Platform::scriptedView().boxText, "rank.offlineSave.message");
}

TEST_F(Menu, IdentityEntryAsksForTheNickname)
{
    ctx->gameState.identitySet = 1;
    Game::currentSubmenu() = valueOf(E::Online);
    // No dialog input is scripted, so only the nickname dialog is counted and the menu stays
    // shown.
    const int dialogs = Platform::scriptedView().dialogs;
    choose(E::OnlineId);
    EXPECT_EQ(Platform::scriptedView().dialogs, dialogs + 1);
    EXPECT_EQ(Platform::scriptedView().dialogCaption, "newSave.nick.title");
    EXPECT_EQ(ctx->screen, GameScreen::Menu);
}

TEST_F(Menu, QuitAsksFirst)
{
    // The first answer is No, so the quit flag stays clear; the Yes then sets it.
    Platform::scriptBoxAnswer(Platform::kBoxNo);
    choose(E::Quit);
    EXPECT_FALSE(App::quitting());
    EXPECT_EQ(Platform::scriptedView().boxText, "quit.msg");
    Platform::scriptBoxAnswer(Platform::kBoxYes);
    choose(E::Quit);
    EXPECT_TRUE(App::quitting());
}

TEST_F(Menu, NewStartsANormalGameAtOnceWithoutMiniGames)
{
    ctx->gameState.score = 77;
    ctx->gameState.gameLines = 9;
    ctx->gameState.board[21][0] = 3;
    // With no game to continue, New starts at once: score, lines and board are reset, the game is
    // counted, the save file is written and a next piece is drawn.
    choose(E::New);
    const GameState& s = ctx->gameState;
    EXPECT_EQ(ctx->screen, GameScreen::PlayEnter);
    EXPECT_EQ(ctx->playState, PlayState::Spawn);
    EXPECT_EQ(s.normalMode, 1);
    EXPECT_EQ(s.score, 0u);
    EXPECT_EQ(s.gameLines, 0u);
    EXPECT_EQ(s.noGameToContinue, 1);
    EXPECT_EQ(ctx->statistics.normalGames, 1u);
    EXPECT_EQ(ctx->statistics.featureFlags[valueOf(Feature::Statistics) - 1], 0) << "the first game unlocks nothing";
    EXPECT_TRUE(TempDir::exists(saveDir.file("save.bin")));
    EXPECT_GT(s.nextKind, 0) << "a next piece was drawn";

    ctx->screen = GameScreen::Menu;
    choose(E::New);
    EXPECT_EQ(ctx->statistics.normalGames, 2u);
    // The second normal game unlocks Statistics.
    EXPECT_EQ(ctx->statistics.featureFlags[valueOf(Feature::Statistics) - 1], 1);
}

TEST_F(Menu, AGameToContinueIsErasedOnlyOnYes)
{
    GameState& s = ctx->gameState;
    s.noGameToContinue = 0;
    s.score = 500;
    Platform::scriptBoxAnswer(Platform::kBoxNo);
    // No to the erase question leaves the score, the saved game, the cursor and the game count as
    // they were.
    choose(E::New);
    EXPECT_EQ(Platform::scriptedView().boxText, "newGame.erase");
    EXPECT_EQ(ctx->screen, GameScreen::Menu);
    EXPECT_EQ(s.score, 500u);
    EXPECT_EQ(s.noGameToContinue, 0);
    EXPECT_EQ(ctx->menuCursor, 1);
    EXPECT_EQ(ctx->statistics.normalGames, 0u);
}

TEST_F(Menu, AbandoningABigNormalGameForAMiniGame)
{
    // 50000 and 50001 straddle the score limit: challenge 11 is set only when the abandoned normal
    // game scored above 50000.
    for (uint32_t score : {50000u, 50001u}) {
        ctx->statistics = {};
        unlock(Feature::Mini);
        GameState& s = ctx->gameState;
        s.noGameToContinue = 0;
        s.normalMode = 1;
        s.score = score;
        Game::currentSubmenu() = valueOf(E::New);
        ctx->screen = GameScreen::Menu;
        Platform::scriptBoxAnswer(Platform::kBoxYes);
        choose(E::NewMini);
        EXPECT_EQ(ctx->screen, GameScreen::PlayEnter);
        EXPECT_EQ(s.normalMode, 0);
        EXPECT_EQ(ctx->statistics.miniGames, 1u);
        EXPECT_EQ(ctx->statistics.challengeFlags[3], 1) << "the first mini game";
        EXPECT_EQ(ctx->statistics.challengeFlags[11], score > 50000 ? 1 : 0) << score;
        EXPECT_EQ(Game::currentSubmenu(), 0);
    }
}

TEST_F(Menu, ATestModeMiniGameCountsNothing)
{
    ctx->testMode = true;
    choose(E::New);
    // In test mode New opens its submenu instead of starting a game.
    EXPECT_EQ(Game::currentSubmenu(), valueOf(E::New));
    choose(E::NewMini);
    EXPECT_EQ(ctx->screen, GameScreen::PlayEnter);
    EXPECT_EQ(ctx->statistics.miniGames, 0u);
    EXPECT_EQ(ctx->statistics.challengeFlags[3], 0);
}

TEST_F(Menu, RandomStartFillsTheLowerRows)
{
    // randomUpTo(10) above 6 asks for random cells; the script then gives
    // column, row and value triples (kinds k - 1 as numbers).
    auto& k = GameTest::scriptedKinds();
    k.assign({1, 1 + 7});  // the next piece, then randomUpTo: 7 % 11 = 7
    for (int i = 0; i < 77; ++i)
        k.insert(k.end(), {1 + 4, 1 + 0, 1 + 3});  // column 4, row 10, value 3
    choose(E::New);
    EXPECT_EQ(ctx->gameState.board[10][4], 3);
    EXPECT_EQ(filledCells(), 1);
    EXPECT_TRUE(Game::popupActive(PlayPopup::RandomStart));
}

} // namespace
