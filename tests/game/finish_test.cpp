// finish_test.cpp -- interrupted games on the play harness: a pause, a focus
// loss or a window close at any moment leaves either a game that continues
// with a real falling piece, or an ended game whose score is in its table
// exactly once.
#include "game/callbacks.h"
#include "game/finish.h"
#include "game/screen_machine.h"
#include "game_fixture.h"
#include "pack_files.h"

#include "engine/core/app.h"
#include "engine/platform/fake/dialogs.h"

#include <cstring>

using GameTest::GameFixture;
using GameTest::scriptedKinds;

namespace {

enum class Interruption { Pause, FocusLoss, WindowClose };

const char* nameOf(Interruption how)
{
    return how == Interruption::Pause ? "pause" : how == Interruption::FocusLoss ? "focus loss" : "window close";
}

class Finish : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Platform::scriptDialogs(true);
        App::clearQuit();
        here = std::make_unique<GameTest::WorkingDir>(noPacks);  // texts show their keys
        Game::resetSave(*ctx);  // a record as the game always holds one
        std::strcpy(ctx->gameState.language, "en");
        std::strcpy(ctx->gameState.nickname, "Ada");
        ctx->gameState.noGameToContinue = 0;
        ctx->soundsOn = false;
    }
    void TearDown() override
    {
        here.reset();
        Platform::scriptDialogs(false);
        App::clearQuit();
        GameFixture::TearDown();
    }

    // The next piece is a T: it enters at column 3, its stem on row 0.
    void nextIsT()
    {
        ctx->gameState.nextKind = 6;
        std::memcpy(ctx->gameState.nextPiece, Game::pieceShapes[6], sizeof ctx->gameState.nextPiece);
        scriptedKinds() = {2};
    }

    // The player's entries of this score over both tables.
    int entriesOf(uint32_t score) const
    {
        int n = 0;
        for (int i = 0; i < 10; ++i) {
            n += ctx->normalScores[i].origin == 'U' && ctx->normalScores[i].score == score;
            n += ctx->miniScores[i].origin == 'U' && ctx->miniScores[i].score == score;
        }
        return n;
    }

    // A game that ended with score, on screen s whose delay starts now.
    void endedGameOn(GameScreen s, uint32_t score)
    {
        Game::resetSave(*ctx);
        ctx->gameState.noGameToContinue = 0;
        ctx->gameState.score = score;
        ctx->screen = s;
        ctx->screenTimer.reset();
    }

    // What "continue" finds after a restart: the save read back from the file.
    void restartAndContinue()
    {
        ctx = std::make_unique<GameContext>();
        Game::setFixedKeys(*ctx);
        Game::loadSaveFile(*ctx);
        ctx->playState = PlayState::Falling;  // what the menu's continue sets
        ctx->screen = GameScreen::Playing;
    }

    TempDir noPacks;
    std::unique_ptr<GameTest::WorkingDir> here;
};

TEST_F(Finish, InterruptionRightAfterALockLeavesARealPieceToContinue)
{
    for (Interruption how : {Interruption::Pause, Interruption::FocusLoss, Interruption::WindowClose}) {
        SCOPED_TRACE(nameOf(how));
        ctx->screen = GameScreen::Playing;
        std::memset(ctx->gameState.board, 0, sizeof ctx->gameState.board);
        setRow(21, "11111.1111");
        placePiece(4, 3, 18);  // an O resting on the bottom row
        ctx->playState = PlayState::Landed;
        nextIsT();
        frame();  // the lock: no full row
        ASSERT_EQ(ctx->playState, PlayState::ClearRows);
        const int cells = filledCells();
        ASSERT_EQ(cells, 13);

        // The next frame ends in Spawn: the board holds no falling piece.
        if (how == Interruption::Pause) {
            frame({GameKey::Start});
        } else {
            frame();
            ASSERT_EQ(ctx->playState, PlayState::Spawn);
            if (how == Interruption::FocusLoss)
                Game::pauseOnDeactivate(*ctx, true);
            else
                Game::finishAndSave(*ctx);  // what the exit callback does
        }
        EXPECT_EQ(ctx->gameState.currentKind, 6) << "the next piece is in play";
        EXPECT_EQ(ctx->gameState.noGameToContinue, 0);

        restartAndContinue();
        EXPECT_EQ(ctx->gameState.currentKind, 6);
        frame({GameKey::Up});  // hard drop
        frame();               // lock
        EXPECT_EQ(filledCells(), cells + 4) << "the continued piece adds its four cells";
        ctx->gameState.noGameToContinue = 0;
    }
}

TEST_F(Finish, GameEndingInTheFrameOfAPauseEntersItsScoreOnce)
{
    // The frame of the landing and the frame of the clearing: either way the
    // next piece cannot enter, and Enter is pressed in that frame.
    for (PlayState during : {PlayState::Landed, PlayState::ClearRows}) {
        SCOPED_TRACE(int(during));
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.nickname, "Ada");
        ctx->screen = GameScreen::Playing;
        ctx->gameState.noGameToContinue = 0;
        ctx->gameState.score = 30000;
        setRow(0, "....1.....");  // where the T's stem would enter
        placePiece(4, 3, 18);
        if (during == PlayState::ClearRows)
            Game::lockPieceAndClearRows(*ctx, true);
        ctx->playState = during;
        nextIsT();
        frame({GameKey::Start});

        EXPECT_EQ(ctx->screen, GameScreen::MenuEnter);
        EXPECT_EQ(ctx->gameState.noGameToContinue, 1);
        EXPECT_EQ(ctx->gameState.bestNormal, 30000u);
        EXPECT_EQ(entriesOf(30000), 1);
        // Neither the menu nor a later window close enters it again.
        step();
        step();
        Game::finishAndSave(*ctx);
        EXPECT_EQ(entriesOf(30000), 1);
        restartAndContinue();
        EXPECT_EQ(entriesOf(30000), 1) << "the table on file holds it";
        EXPECT_EQ(ctx->gameState.bestNormal, 30000u);
    }
}

TEST_F(Finish, WindowClosedOnTheScreensOfAnEndedGameEntersItsScoreOnce)
{
    for (GameScreen s : {GameScreen::Score203Enter, GameScreen::Score203, GameScreen::GameOverEnter,
                         GameScreen::GameOver}) {
        SCOPED_TRACE(valueOf(s));
        endedGameOn(s, 25000);
        Game::finishAndSave(*ctx);
        EXPECT_EQ(ctx->gameState.noGameToContinue, 1);
        EXPECT_EQ(ctx->gameState.bestNormal, 25000u);
        EXPECT_EQ(entriesOf(25000), 1);
        Game::finishAndSave(*ctx);
        EXPECT_EQ(entriesOf(25000), 1);
    }

    // The game-over screen that ran its course, then a window close.
    endedGameOn(GameScreen::GameOver, 25000);
    EXPECT_EQ(step({}, 3001), GameScreen::LastGameStatsEnter);
    EXPECT_EQ(entriesOf(25000), 1);
    Game::finishAndSave(*ctx);
    EXPECT_EQ(entriesOf(25000), 1);

    // A focus loss on the game-over screen only starts its delay again.
    endedGameOn(GameScreen::GameOver, 25000);
    step({}, 2000);
    Game::pauseOnDeactivate(*ctx, true);
    EXPECT_EQ(entriesOf(25000), 0);
    EXPECT_EQ(step({}, 2000), GameScreen::GameOver);
    EXPECT_EQ(step({}, 1001), GameScreen::LastGameStatsEnter);
    EXPECT_EQ(entriesOf(25000), 1);
}

} // namespace
