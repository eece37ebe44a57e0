// Play driven frame by frame on the driven clock with scripted keys: gravity,
// keys, landing, the row flash, clearing, combos, points and statistics.
#include "game/progress.h"
#include "game_fixture.h"

#include <climits>
#include <utility>

namespace {

using GameTest::scriptedKinds;

class Play : public GameTest::GameFixture {
protected:
    // A new game whose pieces come from the script.
    void startGame(std::initializer_list<int> kinds)
    {
        scriptedKinds().assign(kinds.begin(), kinds.end());
        Game::nextPiece(ctx->gameState);
        ctx->playState = PlayState::Spawn;
        ctx->screenTimer.reset();
    }

    // Locks the falling piece and clears: the points this lock scored.
    uint32_t lockNow()
    {
        const uint32_t before = ctx->gameState.score;
        Game::lockPieceAndClearRows(*ctx, true);
        Game::lockPieceAndClearRows(*ctx, false);
        return ctx->gameState.score - before;
    }

    // n full rows at the bottom, and an O high up that keeps the board from
    // emptying.
    uint32_t lockWithFullRows(int n)
    {
        for (int i = 0; i < n; ++i)
            fillRow(21 - i);
        placePiece(4, 0, 2);
        return lockNow();
    }

    bool challengeDone(Challenge c) const { return ctx->statistics.challengeFlags[valueOf(c) - 1] != 0; }
};

TEST_F(Play, ScriptedGameDropsLocksFlashesAndClearsARow)
{
    fillRow(21, 4);  // gap under the I's bar
    startGame({1, 6, 2});

    frame();  // the I enters
    EXPECT_EQ(ctx->playState, PlayState::Falling);
    EXPECT_EQ(ctx->gameState.currentKind, 1);
    EXPECT_EQ(ctx->gameState.nextKind, 6);
    EXPECT_EQ(ctx->gameState.pieceY, -3);
    EXPECT_EQ(ctx->gameState.noGameToContinue, 0);

    frame({GameKey::Left});
    frame({GameKey::Right});
    EXPECT_EQ(ctx->gameState.pieceX, 3);

    frame({GameKey::Up});  // hard drop: rows 18..21
    EXPECT_EQ(ctx->playState, PlayState::Landed);
    EXPECT_EQ(ctx->gameState.pieceY, 18);

    frame();  // lock: row 21 is full
    EXPECT_EQ(ctx->playState, PlayState::RowFlash);
    EXPECT_EQ(ctx->gameState.currentKind, 0);
    EXPECT_EQ(ctx->statistics.normalBlocks[0], 1u);
    EXPECT_EQ(ctx->gameState.gameBlocks[0], 1u);

    frame({}, 700);  // exactly 700 ms: still flashing
    EXPECT_EQ(ctx->playState, PlayState::RowFlash);
    frame({}, 1);
    EXPECT_EQ(ctx->playState, PlayState::ClearRows);

    frame();
    EXPECT_EQ(ctx->playState, PlayState::Spawn);
    EXPECT_EQ(ctx->gameState.score, 2u);
    EXPECT_EQ(ctx->statistics.lines, 1u);
    EXPECT_EQ(ctx->gameState.gameLines, 1u);
    EXPECT_EQ(filledCells(), 3);
    for (int row = 19; row <= 21; ++row)
        EXPECT_EQ(ctx->gameState.board[row][4], 1) << row;

    frame();  // the T enters
    EXPECT_EQ(ctx->gameState.currentKind, 6);
    EXPECT_EQ(ctx->gameState.pieceY, -2);
    EXPECT_EQ(ctx->playState, PlayState::Falling);
}

TEST_F(Play, GravityIntervalBands)
{
    struct Case { uint32_t score, normal, mini; } cases[] = {
        {0, 1500, 1500}, {100, 1500, 1500}, {101, 1200, 1200}, {250, 1200, 1200},
        {251, 900, 900}, {500, 900, 900}, {501, 600, 600}, {1000, 600, 600},
        {1001, 400, 400}, {2000, 400, 400}, {2001, 200, 400}, {4000000000u, 200, 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Game::gravityInterval(c.score, true), c.normal) << c.score;
        EXPECT_EQ(Game::gravityInterval(c.score, false), c.mini) << c.score;
    }
}

// A reading exactly equal to the interval does not move the piece; the first
// reading above it does, and starts the count again.
TEST_F(Play, GravityStepsOnlyAfterTheIntervalHasPassed)
{
    struct Case { uint32_t score; bool normal; uint32_t interval; } cases[] = {
        {0, true, 1500}, {101, true, 1200}, {2001, true, 200}, {2001, false, 400},
    };
    for (const Case& c : cases) {
        std::memset(ctx->gameState.board, 0, sizeof ctx->gameState.board);
        ctx->gameState.score = c.score;
        ctx->gameState.normalMode = c.normal;
        placePiece(4, 3, 2);
        ctx->gameState.gravityElapsedMs = 0;
        ctx->screenTimer.reset();
        frame({}, c.interval);
        EXPECT_EQ(ctx->gameState.pieceY, 2) << c.interval;
        EXPECT_EQ(ctx->gameState.gravityElapsedMs, c.interval);
        frame({}, 1);
        EXPECT_EQ(ctx->gameState.pieceY, 3) << c.interval;
        EXPECT_EQ(ctx->gameState.gravityElapsedMs, 0u);
    }
}

TEST_F(Play, IntervalChangeShowsTheSpeedPopup)
{
    placePiece(4, 3, 2);
    frame();
    EXPECT_FALSE(Game::popupActive(PlayPopup::SpeedUp));
    ctx->gameState.score = 101;
    frame();
    EXPECT_TRUE(Game::popupActive(PlayPopup::SpeedUp));
    EXPECT_EQ(Game::playMemory().lastGravityInterval, 1200u);
}

TEST_F(Play, GravityOnARestingPieceLandsUnlessItJustTurned)
{
    fillRow(10, 0);
    placePiece(6, 3, 7);  // T resting on row 10; its turn needs a kick up
    ctx->gameState.gravityElapsedMs = 1500;
    frame({GameKey::Confirm});
    EXPECT_EQ(ctx->playState, PlayState::Falling);
    EXPECT_EQ(ctx->gameState.gravityElapsedMs, 0u);

    ctx->gameState.gravityElapsedMs = 1500;
    frame();
    EXPECT_EQ(ctx->playState, PlayState::Landed);
}

TEST_F(Play, OneKeyActsPerFrameInPriorityOrder)
{
    placePiece(4, 3, 2);
    frame({GameKey::Up, GameKey::Left});
    EXPECT_EQ(ctx->gameState.pieceX, 3);
    EXPECT_EQ(ctx->gameState.pieceY, 19);
    EXPECT_EQ(ctx->playState, PlayState::Landed);

    placePiece(4, 3, 2);
    frame({GameKey::Left, GameKey::Right, GameKey::Down});
    EXPECT_EQ(ctx->gameState.pieceX, 2);
    EXPECT_EQ(ctx->gameState.pieceY, 2);

    // Gravity and Down each move one row in the same frame.
    ctx->gameState.gravityElapsedMs = 1500;
    frame({GameKey::Down});
    EXPECT_EQ(ctx->gameState.pieceY, 4);
}

TEST_F(Play, HardDropAndRefusedDownLand)
{
    fillRow(4);
    placePiece(4, 3, 1);  // resting on row 4
    frame({GameKey::Up});
    EXPECT_EQ(ctx->playState, PlayState::Landed);
    EXPECT_EQ(ctx->gameState.pieceY, 1);

    placePiece(4, 3, 1);
    frame({GameKey::Down});
    EXPECT_EQ(ctx->playState, PlayState::Landed);
}

TEST_F(Play, ColourKeysStepTheSetUnbounded)
{
    placePiece(4, 3, 2);
    ctx->gameState.colourSet = 2;
    frame({GameKey::NextColour});
    EXPECT_EQ(ctx->gameState.colourSet, 3);
    ctx->gameState.colourSet = 0;
    frame({GameKey::PrevColour});
    EXPECT_EQ(ctx->gameState.colourSet, -1);
    frame({GameKey::PrevColour, GameKey::NextColour});
    EXPECT_EQ(ctx->gameState.colourSet, 0);
}

TEST_F(Play, FreezeHoldsThePieceOnlyWhenUnlocked)
{
    placePiece(4, 3, 2);
    frame({GameKey::Special});
    EXPECT_FALSE(Game::playMemory().pieceFrozen);

    ctx->freezeUnlocked = true;
    frame({GameKey::Special});
    EXPECT_TRUE(Game::playMemory().pieceFrozen);
    frame({GameKey::Left}, 5000);
    frame({GameKey::Confirm});
    EXPECT_EQ(ctx->gameState.pieceX, 3);
    EXPECT_EQ(ctx->gameState.pieceY, 2);
    EXPECT_EQ(ctx->playState, PlayState::Falling);
    frame({GameKey::NextColour});
    EXPECT_EQ(ctx->gameState.colourSet, 1);

    ctx->gameState.gravityElapsedMs = 1400;
    frame({GameKey::Special});  // released: gravity starts over
    EXPECT_FALSE(Game::playMemory().pieceFrozen);
    EXPECT_EQ(ctx->gameState.gravityElapsedMs, 0u);
    frame({GameKey::Left});
    EXPECT_EQ(ctx->gameState.pieceX, 2);
}

TEST_F(Play, StartPausesToTheMenuCompletingTheLanding)
{
    fillRow(21, 4);
    placePiece(1, 3, 18);
    ctx->playState = PlayState::Landed;
    scriptedKinds() = {2};
    ctx->gameState.nextKind = 6;
    std::memcpy(ctx->gameState.nextPiece, Game::pieceShapes[6], 16);
    frame({GameKey::Start});  // the lock of this frame leaves rows flashing
    EXPECT_EQ(ctx->screen, GameScreen::MenuEnter);
    EXPECT_EQ(ctx->menuCursor, 3);
    EXPECT_EQ(ctx->playState, PlayState::Falling);
    EXPECT_EQ(ctx->gameState.score, 2u);
    EXPECT_EQ(ctx->gameState.currentKind, 6);
    EXPECT_EQ(ctx->gameState.nextKind, 2);
}

TEST_F(Play, StartAfterTheGameEndedOnlyRestartsTimers)
{
    fillRow(0);
    startGame({1});
    frame({GameKey::Start});
    EXPECT_EQ(ctx->screen, GameScreen::GameOverEnter);
    EXPECT_EQ(ctx->menuCursor, 0);
}

TEST_F(Play, CombosMultiplyAndALockWithoutRowsResetsThem)
{
    EXPECT_EQ(lockWithFullRows(1), 2u);
    EXPECT_FALSE(Game::popupActive(PlayPopup::Combo));
    EXPECT_EQ(lockWithFullRows(1), 4u);
    EXPECT_TRUE(Game::popupActive(PlayPopup::Combo));
    EXPECT_EQ(ctx->statistics.bestCombo, 2u);
    EXPECT_EQ(lockWithFullRows(0), 0u);
    EXPECT_EQ(Game::playMemory().comboCounter, 0u);
    EXPECT_EQ(lockWithFullRows(2), 5u);
    EXPECT_EQ(lockWithFullRows(3), 30u);
    EXPECT_EQ(ctx->statistics.lines, 7u);
    EXPECT_EQ(ctx->gameState.gameBestCombo, 2u);
}

TEST_F(Play, TwoQuadsInARowScore60Then120)
{
    EXPECT_EQ(lockWithFullRows(4), 60u);
    EXPECT_TRUE(Game::popupActive(PlayPopup::Quad));
    EXPECT_TRUE(challengeDone(Challenge::Quad));
    EXPECT_FALSE(challengeDone(Challenge::TwoQuadsInARow));
    EXPECT_EQ(lockWithFullRows(4), 120u);
    EXPECT_TRUE(Game::popupActive(PlayPopup::Combo));
    EXPECT_TRUE(challengeDone(Challenge::TwoQuadsInARow));
    EXPECT_EQ(ctx->statistics.quads, 2u);
    EXPECT_EQ(ctx->gameState.gameQuads, 2u);
    EXPECT_EQ(ctx->statistics.featureFlags[0], 1);
}

TEST_F(Play, EmptiedBoardAddsAHundredUnmultiplied)
{
    EXPECT_EQ(lockWithFullRows(1), 2u);
    std::memset(ctx->gameState.board, 0, sizeof ctx->gameState.board);
    fillRow(21);
    for (int c = 3; c <= 6; ++c)
        ctx->gameState.board[21][c] = 0;
    placePiece(1, 3, 19);
    ASSERT_TRUE(Game::rotatePiece(ctx->gameState, true));  // flat on row 21
    EXPECT_EQ(lockNow(), 2u * 2 + 100);
    EXPECT_EQ(filledCells(), 0);
    EXPECT_EQ(ctx->statistics.fullClears, 1u);
    EXPECT_EQ(ctx->gameState.gameFullClears, 1u);
    EXPECT_TRUE(Game::popupActive(PlayPopup::FullClear));
}

TEST_F(Play, FiveFullRowsClearFourAndKeepOne)
{
    for (int row = 17; row <= 21; ++row)
        fillRow(row);
    placePiece(4, 0, 2);
    EXPECT_TRUE(Game::lockPieceAndClearRows(*ctx, true));
    EXPECT_TRUE(Game::lockPieceAndClearRows(*ctx, false));
    EXPECT_EQ(ctx->gameState.score, 60u);
    for (int c = 0; c < 10; ++c)
        EXPECT_NE(ctx->gameState.board[21][c], 0);
    EXPECT_EQ(filledCells(), 10 + 4);
}

TEST_F(Play, ChallengesOfALock)
{
    ctx->gameState.score = 199998;
    lockWithFullRows(1);
    EXPECT_TRUE(challengeDone(Challenge::Score200000));

    for (int k = 0; k < 7; ++k) {
        ctx->statistics.normalBlocks[k] = 5000;
        ctx->statistics.miniBlocks[k] = 5000;
    }
    ctx->statistics.miniBlocks[3] = 4999;
    lockWithFullRows(0);  // the O counted is a normal block
    EXPECT_FALSE(challengeDone(Challenge::Blocks5000));
    ctx->gameState.normalMode = 0;
    placePiece(4, 0, 2);
    lockNow();  // the fifth thousandth mini O
    EXPECT_TRUE(challengeDone(Challenge::Blocks5000));

    ctx->gameState.normalMode = 1;  // a combo of 3 counts only in a mini game
    Game::playMemory().comboCounter = 2;
    lockWithFullRows(1);
    EXPECT_FALSE(challengeDone(Challenge::MiniCombo3));
    ctx->gameState.normalMode = 0;
    Game::playMemory().comboCounter = 2;
    lockWithFullRows(1);
    EXPECT_TRUE(challengeDone(Challenge::MiniCombo3));
    EXPECT_FALSE(challengeDone(Challenge::Combo5));
    Game::playMemory().comboCounter = 4;
    lockWithFullRows(1);
    EXPECT_TRUE(challengeDone(Challenge::Combo5));
}

TEST_F(Play, TestModeCountsNormalBlocksOnlyAndCompletesNothing)
{
    ctx->testMode = true;
    lockWithFullRows(4);
    lockWithFullRows(4);
    EXPECT_EQ(ctx->statistics.normalBlocks[3], 2u);
    EXPECT_FALSE(challengeDone(Challenge::Quad));
    EXPECT_FALSE(challengeDone(Challenge::TwoQuadsInARow));
    EXPECT_EQ(ctx->statistics.featureFlags[0], 0);

    ctx->gameState.normalMode = 0;
    Game::playMemory().comboCounter = 2;
    lockWithFullRows(1);
    EXPECT_EQ(ctx->statistics.miniBlocks[3], 0u);
    EXPECT_EQ(ctx->gameState.gameBlocks[3], 3u);
    EXPECT_FALSE(challengeDone(Challenge::MiniCombo3));
}

// A kind outside 1..7 (a damaged save) is locked into the board but counted
// nowhere, rather than past the end of the counters.
TEST_F(Play, LockOfAnUnknownKindCountsNothing)
{
    for (int kind : {0, 8, -3, 1000}) {
        placePiece(4, 0, 2);
        ctx->gameState.currentKind = kind;
        Game::lockPieceAndClearRows(*ctx, true);
        EXPECT_EQ(ctx->gameState.currentKind, 0);
    }
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(ctx->statistics.normalBlocks[k], 0u);
        EXPECT_EQ(ctx->gameState.gameBlocks[k], 0u);
    }
}

// A damaged save can leave the piece two thousand million rows above the
// board: the hard drop still lands it at once on the floor.
TEST_F(Play, HardDropFromFarAboveTheBoardLandsAtOnce)
{
    for (int y : {INT_MIN, INT_MIN / 2, -5}) {
        placePiece(1, 3, y);
        frame({GameKey::Up});
        EXPECT_EQ(ctx->playState, PlayState::Landed) << y;
        EXPECT_EQ(ctx->gameState.pieceY, 18) << y;
        ctx->playState = PlayState::Falling;
    }
}

// A piece at the far end of the number range (a damaged save) loses all its
// cells when it locks, like any cell outside the board.
TEST_F(Play, LockFarOutsideTheBoardDropsEveryCell)
{
    for (auto [x, y] : {std::pair{INT_MAX, 5}, std::pair{3, INT_MAX}, std::pair{INT_MIN, INT_MIN}}) {
        placePiece(1, x, y);
        EXPECT_FALSE(Game::lockPieceAndClearRows(*ctx, true));
        EXPECT_EQ(filledCells(), 0) << x << "," << y;
    }
}

} // namespace
