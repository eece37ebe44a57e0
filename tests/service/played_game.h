// played_game.h -- records made by the game's own play: whole frames of the
// game on the driven clock, from the menu into play and back, with a player
// who puts each scripted piece where a plan says, or one who chooses for
// himself among pieces drawn at random.
#pragma once
#include "bench/scripted_player.h"
#include "engine/core/app.h"
#include "engine/platform/fake/dialogs.h"
#include "game/menu.h"
#include "game/save_record.h"
#include "tests/game/game_fixture.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace PlayedGame {

// Where a scripted piece goes: its kind, the quarter turns it takes (one
// press of Back each) and the column of its box.
struct Placement {
    int kind;
    int turns;
    int32_t x;
};

// Columns 1..9 filled four rows high by eight O and an upright I, then an
// upright I down the well of column 0: four rows at once, and the board empty
// again, over and over.
const std::vector<Placement> kQuads = {
    {4, 0, 0}, {4, 0, 2}, {4, 0, 4}, {4, 0, 6}, {4, 0, 0},
    {4, 0, 2}, {4, 0, 4}, {4, 0, 6}, {1, 0, 8}, {1, 0, -1},
};
// Two lying I, an O at the right edge (one row cleared, half the O left),
// then two lying I again: the board is empty after two rows.
const std::vector<Placement> kEmptiedBoards = {
    {1, 1, 0}, {1, 1, 4}, {4, 0, 7}, {1, 1, 0}, {1, 1, 4},
};
// A lying I at the left edge: one row of a board whose columns 4..9 are filled.
const Placement kLyingIAtTheLeft{1, 1, 0};

// A cell a new game's random start fills: column, row, kind.
using RandomCell = std::array<unsigned, 3>;

class PlayedGameTest : public GameTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Platform::scriptDialogs(true);
        App::clearQuit();
        here_ = std::make_unique<WorkingFolder>(noPacks_.file(""));  // texts show their keys
        freshPlayer();
    }
    void TearDown() override
    {
        here_.reset();
        Game::currentSubmenu() = 0;
        Platform::scriptDialogs(false);
        App::clearQuit();
        GameFixture::TearDown();
    }

    // A player who has chosen a language and a nickname and has not played
    // yet, on the menu's entry screen.
    void freshPlayer()
    {
        frameMs = 16;
        Game::setRandomSource(GameTest::scriptedRandom);
        Game::playMemory() = Game::PlayMemory{};
        Game::currentSubmenu() = 0;
        ctx = std::make_unique<GameContext>();
        Game::setFixedKeys(*ctx);
        Game::resetInput(*ctx);
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.language, "en");
        std::strcpy(ctx->gameState.nickname, "Player");
        ctx->gameState.identitySet = 1;
        ctx->soundsOn = false;
        ctx->screen = GameScreen::MenuEnter;
        ctx->frameTimer.reset();
    }

    // The record the game would save now.
    SaveRecord record() const { return Game::packSaveRecord(*ctx); }

    // The pieces the next new game draws: those of plan, cycles times over.
    // Its start fills the cells given (of a normal game: rows 10..21, and
    // not column 0 of row 21, which the cells not given empty), or none.
    void scriptPieces(const std::vector<Placement>& plan, int cycles, const std::vector<RandomCell>& cells = {})
    {
        plan_ = plan;
        placed_ = 0;
        turned_ = 0;
        std::deque<int>& draws = GameTest::scriptedKinds();  // each number drawn is one less
        draws.clear();
        for (int i = 0; i < cycles; ++i)
            for (const Placement& p : plan)
                draws.push_back(p.kind);
        // The start draws its first piece, then whether (10) or not (0) it
        // fills random cells, then 77 cells.
        std::vector<int> start{cells.empty() ? 1 : 11};
        for (size_t i = 0; !cells.empty() && i < 77; ++i) {
            const RandomCell cell = i < cells.size() ? cells[i] : RandomCell{0, 21, 0};
            start.insert(start.end(), {int(cell[0]) + 1, int(cell[1]) - 10 + 1, int(cell[2]) + 1});
        }
        draws.insert(draws.begin() + 1, start.begin(), start.end());
    }

    // Starts a game from the menu: New, then the normal or mini choice when
    // mini games are open to the player.
    void newGame(bool mini)
    {
        toMenu();
        choose(Game::MenuEntry::New);
        if (Game::currentSubmenu() == valueOf(Game::MenuEntry::New))
            choose(mini ? Game::MenuEntry::NewMini : Game::MenuEntry::NewNormal);
        ASSERT_EQ(ctx->screen, GameScreen::PlayEnter);
    }

    // Moves the menu cursor to entry e and confirms it with the last move,
    // each press a frame of its own.
    void choose(Game::MenuEntry e)
    {
        const std::vector<Game::MenuEntry> list = Game::menuList(*ctx);
        const auto at = std::find(list.begin(), list.end(), e);
        ASSERT_NE(at, list.end());
        const int32_t target = int32_t(at - list.begin()) + 1;
        const int32_t cursor = ctx->menuCursor < 1 ? 1 : ctx->menuCursor;
        const GameKey move = cursor > target ? GameKey::Up : GameKey::Down;
        for (int32_t n = std::abs(cursor - target); n > 1; --n)
            step({move}, frameMs);
        if (cursor == target)
            step({GameKey::Confirm}, frameMs);
        else
            step({move, GameKey::Confirm}, frameMs);
    }

    // Frames until the menu takes keys.
    void toMenu()
    {
        for (int i = 0; i < 10 && ctx->screen != GameScreen::Menu; ++i)
            step({}, frameMs);
        ASSERT_EQ(ctx->screen, GameScreen::Menu);
    }

    // Pauses the game in play and goes to the menu.
    void pause()
    {
        ASSERT_EQ(ctx->screen, GameScreen::Playing);
        step({GameKey::Start}, frameMs);
        toMenu();
    }

    // Plays the scripted pieces, frame after frame of the whole game, for
    // seconds of running time or until pieces have been placed and locked.
    // With pauses, every drop that will clear rows is paused in its frame and
    // the game continued from the menu.
    void playPlan(uint32_t seconds, bool pauses = false, size_t pieces = SIZE_MAX)
    {
        const uint32_t until = ctx->statistics.runningSeconds + seconds;
        while (ctx->statistics.runningSeconds < until && !HasFatalFailure()) {
            if (ctx->screen == GameScreen::Menu) {
                choose(Game::MenuEntry::Continue);
                continue;
            }
            const bool falling = ctx->screen == GameScreen::Playing && ctx->playState == PlayState::Falling &&
                                 ctx->gameState.currentKind != 0;
            if (falling && placed_ == pieces)
                return;
            if (!falling) {
                step({}, frameMs);
                continue;
            }
            const Placement& p = plan_[placed_ % plan_.size()];
            ASSERT_EQ(ctx->gameState.currentKind, p.kind) << "piece " << placed_;
            if (turned_ < p.turns) {
                ++turned_;
                step({GameKey::Back}, frameMs);
            } else if (ctx->gameState.pieceX != p.x) {
                step({ctx->gameState.pieceX < p.x ? GameKey::Right : GameKey::Left}, frameMs);
            } else {
                ++placed_;
                turned_ = 0;
                if (pauses && dropClears())
                    step({GameKey::Up, GameKey::Start}, frameMs);
                else
                    step({GameKey::Up}, frameMs);
            }
        }
    }

    // A new game of the plan's pieces, played for seconds of running time.
    void playScripted(const std::vector<Placement>& plan, uint32_t seconds, bool pauses = false, bool mini = false)
    {
        scriptPieces(plan, 2000);
        newGame(mini);
        playPlan(seconds, pauses);
    }

    // Places the next n scripted pieces, in ten minutes at most.
    void playPieces(size_t n)
    {
        const size_t target = placed_ + n;
        playPlan(600, false, target);
        EXPECT_EQ(placed_, target);
    }

    // Plays pieces drawn at random for seconds of running time, placed by the
    // benchmarks' player; a game that ends is followed by a new one.
    void playRandom(uint32_t seconds)
    {
        Game::setRandomSource(BenchGame::scriptedRandom);
        BenchGame::ScriptedPlayer player;
        const uint32_t until = ctx->statistics.runningSeconds + seconds;
        while (ctx->statistics.runningSeconds < until && !HasFatalFailure()) {
            if (ctx->screen == GameScreen::Menu) {
                newGame(false);
            } else if (ctx->screen == GameScreen::LastGameStats) {
                step({GameKey::Back}, frameMs);
            } else if (ctx->screen != GameScreen::Playing) {
                step({}, frameMs);
            } else if (std::optional<GameKey> key = player.nextKey(*ctx)) {
                step({*key}, frameMs);
            } else {
                step({}, frameMs);
            }
        }
    }

    // Frames on the current screen until the game lets a request go again.
    void waitForRequestSpacing()
    {
        while (ctx->statistics.runningSeconds <= ctx->gameState.lastRequestTime + 10)
            step({}, frameMs);
    }

    uint32_t frameMs = 16;  // the time from one frame to the next

private:
    // Whether the falling piece, dropped now, completes a row.
    bool dropClears() const
    {
        GameState s = ctx->gameState;
        while (Game::movePiece(s, 1, false)) {
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (s.currentPiece[r][c] && s.pieceY + r >= 0)
                    s.board[s.pieceY + r][s.pieceX + c] = int16_t(s.currentKind);
        for (const auto& row : s.board)
            if (std::find(std::begin(row), std::end(row), 0) == std::end(row))
                return true;
        return false;
    }

    TempDir noPacks_;
    std::unique_ptr<WorkingFolder> here_;
    std::vector<Placement> plan_;
    size_t placed_ = 0;
    int turned_ = 0;
};

} // namespace PlayedGame
