// Pieces and board: shapes under rotation, kicks, collision, the next piece,
// spawning and the end of a game.
#include "game/progress.h"
#include "game_fixture.h"

#include <climits>

namespace {

using GameTest::boxRows;
using GameTest::scriptedKinds;
using Rows = std::vector<std::string>;

// Adds nothing to the shared harness; it groups the piece tests, and Spawning builds on it.
class Pieces : public GameTest::GameFixture {};

// Each kind after 0, 1, 2 and 3 single steps (the Back key's turn), placed in
// the open where no kick is needed.
TEST_F(Pieces, EveryKindTurnsThroughItsFourPositions)
{
    // rot[step] is the box before the step-th single step, so each entry is a quarter turn of the
    // one before it and the fourth step must bring back rot[0]; the O (kind 4) is the same box all
    // four times.
    struct Case { int kind; Rows rot[4]; } cases[] = {
        {1, {{".#..", ".#..", ".#..", ".#.."}, {"....", "####", "....", "...."},
             {"..#.", "..#.", "..#.", "..#."}, {"....", "....", "####", "...."}}},
        {2, {{"....", "###.", "..#.", "...."}, {"....", "##..", "#...", "#..."},
             {"....", "....", "#...", "###."}, {"....", "..#.", "..#.", ".##."}}},
        {3, {{"....", "###.", "#...", "...."}, {"....", "#...", "#...", "##.."},
             {"....", "....", "..#.", "###."}, {"....", ".##.", "..#.", "..#."}}},
        {4, {{"....", ".##.", ".##.", "...."}, {"....", ".##.", ".##.", "...."},
             {"....", ".##.", ".##.", "...."}, {"....", ".##.", ".##.", "...."}}},
        {5, {{"....", "....", ".##.", "##.."}, {"....", ".#..", ".##.", "..#."},
             {"....", ".##.", "##..", "...."}, {"....", "#...", "##..", ".#.."}}},
        {6, {{"....", "###.", ".#..", "...."}, {"....", "#...", "##..", "#..."},
             {"....", "....", ".#..", "###."}, {"....", "..#.", ".##.", "..#."}}},
        {7, {{"....", "....", "##..", ".##."}, {"....", "..#.", ".##.", ".#.."},
             {"....", "##..", ".##.", "...."}, {"....", ".#..", "##..", "#..."}}},
    };
    for (const Case& c : cases) {
        // Column 3, row 5 leaves room on every side, so no turn needs a kick and the position must
        // stay (3, 5) throughout.
        placePiece(c.kind, 3, 5);
        GameState& s = ctx->gameState;
        for (int step = 0; step < 4; ++step) {
            EXPECT_EQ(boxRows(s.currentPiece), c.rot[step]) << "kind " << c.kind << " step " << step;
            ASSERT_TRUE(Game::rotatePiece(s, false));
            EXPECT_EQ(s.pieceX, 3);
            EXPECT_EQ(s.pieceY, 5);
        }
        EXPECT_EQ(boxRows(s.currentPiece), c.rot[0]) << "four steps are a whole turn";
        // Three steps (the Confirm key) are the opposite quarter turn.
        ASSERT_TRUE(Game::rotatePiece(s, true));
        // After the four steps the box is rot[0] again, so three steps from there must give
        // rot[3].
        EXPECT_EQ(boxRows(s.currentPiece), c.rot[3]) << "kind " << c.kind;
    }
}

// The vertical bar sits in box column 1, and both turns give a horizontal bar over box columns
// 0..3. From x = 7 it would cover columns 7..10; only the left kick (x = 6, columns 6..9) fits.
// From x = 8 even the left kick covers 7..10, so the turn is refused and neither the position nor
// the box changes.
TEST_F(Pieces, IBarAtTheRightWallKicksLeftOrIsRefused)
{
    for (bool threeSteps : {false, true}) {
        placePiece(1, 7, 5);  // bar in column 8
        EXPECT_TRUE(Game::rotatePiece(ctx->gameState, threeSteps));
        EXPECT_EQ(ctx->gameState.pieceX, 6);
        EXPECT_EQ(ctx->gameState.pieceY, 5);

        placePiece(1, 8, 5);  // bar in column 9
        EXPECT_FALSE(Game::rotatePiece(ctx->gameState, threeSteps));
        EXPECT_EQ(ctx->gameState.pieceX, 8);
        EXPECT_EQ(boxRows(ctx->gameState.currentPiece), (Rows{".#..", ".#..", ".#..", ".#.."}));
    }
}

// A horizontal I on row 6 (columns 3..6) turns into column 5; obstacles leave
// only one of the five places free.
TEST_F(Pieces, KicksAreTriedInPlaceRightLeftDownUp)
{
    // Blocked cells are (row, column). After the turn the bar is column 5, rows 5..8. A right kick
    // puts it in column 6, a left kick in column 4, a down kick in rows 6..9 and an up kick in
    // rows 4..7. Each case blocks every earlier place: for "up", (8,5) blocks in place and down,
    // (8,6) blocks right and (8,4) blocks left.
    struct Case { const char* name; std::vector<std::pair<int, int>> blocked; bool fits; int x, y; } cases[] = {
        {"in place", {}, true, 3, 5},
        {"right", {{5, 5}}, true, 4, 5},
        {"left", {{5, 5}, {5, 6}}, true, 2, 5},
        {"down", {{5, 4}, {5, 5}, {5, 6}}, true, 3, 6},
        {"up", {{8, 4}, {8, 5}, {8, 6}, {9, 5}}, true, 3, 4},
        {"refused", {{8, 4}, {8, 5}, {8, 6}, {9, 5}, {4, 5}}, false, 3, 5},
    };
    for (const Case& c : cases) {
        // Clears the obstacles of the previous case.
        std::memset(ctx->gameState.board, 0, sizeof ctx->gameState.board);
        for (auto [row, col] : c.blocked)
            ctx->gameState.board[row][col] = 3;
        placePiece(1, 3, 5);
        ASSERT_TRUE(Game::rotatePiece(ctx->gameState, false));  // now horizontal on row 6
        // Whatever the first turn did to the position, every case starts from the same horizontal
        // bar.
        ctx->gameState.pieceX = 3;
        ctx->gameState.pieceY = 5;
        EXPECT_EQ(Game::rotatePiece(ctx->gameState, false), c.fits) << c.name;
        EXPECT_EQ(ctx->gameState.pieceX, c.x) << c.name;
        EXPECT_EQ(ctx->gameState.pieceY, c.y) << c.name;
    }
}

// The bar fills rows 18..21. One step puts the horizontal bar on box row 1 (board row 19), three
// steps put it on box row 2 (board row 20). Both rows are on the board, so pieceY stays 18.
TEST_F(Pieces, VerticalIOnTheFloorTurnsWithoutKick)
{
    placePiece(1, 3, 18);  // rows 18..21
    ASSERT_TRUE(Game::rotatePiece(ctx->gameState, false));
    EXPECT_EQ(ctx->gameState.pieceY, 18);
    EXPECT_EQ(boxRows(ctx->gameState.currentPiece)[1], "####");  // board row 19

    placePiece(1, 3, 18);
    ASSERT_TRUE(Game::rotatePiece(ctx->gameState, true));
    EXPECT_EQ(ctx->gameState.pieceY, 18);
    EXPECT_EQ(boxRows(ctx->gameState.currentPiece)[2], "####");  // board row 20
}

TEST_F(Pieces, CollisionWithWallsFloorAndCells)
{
    GameState& s = ctx->gameState;
    struct Case { int kind, x, y; bool normal; bool collides; } cases[] = {
        {1, -1, 5, true, false},   // bar in column 0
        {1, -2, 5, true, true},    // bar left of the board
        {1, 8, 5, true, false},    // bar in column 9
        {1, 9, 5, true, true},
        {1, 3, 18, true, false},   // rows 18..21
        {1, 3, 19, true, true},    // row 22 is the floor
        {1, 3, 7, false, false},   // mini: rows 7..10
        {1, 3, 8, false, true},    // mini floor under row 10
        {1, 3, -4, true, false},   // wholly above the board
        {1, 3, -40, true, false},
    };
    for (const Case& c : cases) {
        placePiece(c.kind, c.x, c.y);
        // The floor depends on the mode: below row 21 in normal mode, below row 10 in mini mode.
        s.normalMode = c.normal;
        EXPECT_EQ(Game::pieceCollides(s), c.collides) << c.x << "," << c.y << " normal " << c.normal;
    }
    s.normalMode = 1;
    s.board[10][4] = 99;  // not a kind: still filled
    // The bar covers column 4, rows 7..10, so it already overlaps the cell at (10, 4).
    placePiece(1, 3, 7);
    EXPECT_TRUE(Game::pieceCollides(s));
    EXPECT_FALSE(Game::movePiece(s, 1, false));
    EXPECT_EQ(s.pieceY, 7);
    // Column 3 is free on those rows, so moving left by one is taken; a delta of -4 from x = 2
    // would put the bar in column -1.
    EXPECT_TRUE(Game::movePiece(s, -1, true));
    EXPECT_EQ(s.pieceX, 2);
    EXPECT_FALSE(Game::movePiece(s, -4, true));
    EXPECT_EQ(s.pieceX, 2);
}

TEST_F(Pieces, PiecePartlyAboveTheBoardMovesAndTurns)
{
    // The T fills box rows 1 and 2. Moving right to x = 4 and turning keep cells on rows -1 and 0.
    // Both are taken with no kick, so cells above the board don't block.
    placePiece(6, 3, -2);  // T: rows -1 and 0
    EXPECT_TRUE(Game::movePiece(ctx->gameState, 1, true));
    EXPECT_TRUE(Game::rotatePiece(ctx->gameState, false));
    EXPECT_EQ(ctx->gameState.pieceX, 4);
    EXPECT_EQ(ctx->gameState.pieceY, -2);
}

// A damaged save can hold any position. A piece at the ends of the number
// range is off the board: it collides, and moving or turning it is refused
// without the position wrapping around.
TEST_F(Pieces, PieceAtTheEndsOfTheNumberRangeIsRefusedWithoutWrapping)
{
    // In each case the position plus the delta, or plus a box offset of up to 3, goes past INT_MAX
    // or INT_MIN. For example, x = INT_MAX - 1 moved by 1 is INT_MAX, and the bar's column offset
    // adds 1 more.
    GameState& s = ctx->gameState;
    struct Case { int x, y, delta; bool horizontal; } cases[] = {
        {INT_MAX, 5, 1, true},   {INT_MAX - 1, 5, 1, true}, {INT_MIN, 5, -1, true},
        {3, INT_MAX, 1, false},  {3, INT_MAX - 2, 1, false}, {INT_MIN + 1, INT_MIN, -1, false},
    };
    for (const Case& c : cases) {
        placePiece(1, c.x, c.y);
        EXPECT_TRUE(Game::pieceCollides(s)) << c.x << "," << c.y;
        EXPECT_FALSE(Game::movePiece(s, c.delta, c.horizontal)) << c.x << "," << c.y;
        EXPECT_FALSE(Game::rotatePiece(s, false)) << c.x << "," << c.y;
        EXPECT_EQ(s.pieceX, c.x);
        EXPECT_EQ(s.pieceY, c.y);
    }
}

// Counts calls to countingSource, so the test can see which calls drew a number.
unsigned drawCount;
// Always 21, so every draw's result can be worked out by hand.
unsigned countingSource()
{
    ++drawCount;
    return 21;
}

TEST_F(Pieces, RandomUpToAndTheNextPiece)
{
    // The draw 21 gives 0 for n = 0 without drawing, and 21 % 11 = 10 for n = 10, so results run
    // from 0 to n inclusive. For n = UINT_MAX, n + 1 would wrap to 0, and the expected result is
    // the draw itself.
    Game::setRandomSource(countingSource);
    drawCount = 0;
    EXPECT_EQ(Game::randomUpTo(0), 0u);
    EXPECT_EQ(drawCount, 0u);
    EXPECT_EQ(Game::randomUpTo(10), 10u);  // 21 % 11
    EXPECT_EQ(Game::randomUpTo(UINT_MAX), 21u);
    EXPECT_EQ(drawCount, 2u);

    GameState& s = ctx->gameState;
    // A known next piece, so after nextPiece the current piece must be kind 2 with its shape.
    s.nextKind = 2;
    std::memcpy(s.nextPiece, Game::pieceShapes[2], 16);
    Game::nextPiece(s);  // 21 % 7 + 1 = 1
    EXPECT_EQ(s.currentKind, 2);
    EXPECT_EQ(boxRows(s.currentPiece), (Rows{"....", "###.", "..#.", "...."}));
    EXPECT_EQ(s.nextKind, 1);
    EXPECT_EQ(boxRows(s.nextPiece), (Rows{".#..", ".#..", ".#..", ".#.."}));
}

TEST_F(Pieces, SpawnRowDependsOnTheKind)
{
    const int rows[8] = {0, -3, -2, -2, -2, -3, -2, -3};
    for (int kind = 1; kind <= 7; ++kind) {
        ctx->gameState.nextKind = kind;
        std::memcpy(ctx->gameState.nextPiece, Game::pieceShapes[kind], 16);
        ctx->playState = PlayState::Spawn;
        // A stale gravity count, which spawnPiece must reset to 0 as it starts the fall.
        ctx->gameState.gravityElapsedMs = 999;
        Game::spawnPiece(*ctx);
        EXPECT_EQ(ctx->gameState.currentKind, kind);
        EXPECT_EQ(ctx->gameState.pieceX, 3);
        EXPECT_EQ(ctx->gameState.pieceY, rows[kind]) << kind;
        EXPECT_EQ(ctx->playState, PlayState::Falling);
        EXPECT_EQ(ctx->gameState.gravityElapsedMs, 0u);
    }
    // Kinds outside 1..7 spawn on row 0.
    EXPECT_EQ(Game::spawnRow(0), 0);
    EXPECT_EQ(Game::spawnRow(8), 0);
    EXPECT_EQ(Game::spawnRow(-1), 0);
}

// The next piece is an I entering at column 3 (its bar in column 4).
class Spawning : public Pieces {
protected:
    // Spawn row -3 puts the bar in column 4, rows -3..0, so only board[0][4] can block it.
    void spawnI()
    {
        ctx->gameState.nextKind = 1;
        std::memcpy(ctx->gameState.nextPiece, Game::pieceShapes[1], 16);
        ctx->playState = PlayState::Spawn;
        Game::spawnPiece(*ctx);
    }
};

TEST_F(Spawning, GameOverWinsOverScore203)
{
    ctx->gameState.board[0][4] = 5;
    ctx->gameState.score = 203;
    spawnI();
    EXPECT_EQ(ctx->screen, GameScreen::GameOverEnter);
    EXPECT_EQ(ctx->playState, PlayState::Spawn);
    EXPECT_EQ(ctx->statistics.challengeFlags[valueOf(Challenge::FirstGameOver) - 1], 1);
    EXPECT_EQ(ctx->statistics.featureFlags[valueOf(Feature::Challenges) - 1], 1);
}

// With nothing blocking, a score of 203 still leaves Spawn in place. Any other score, like 204,
// spawns normally and falls.
TEST_F(Spawning, Score203LeavesPlayWithoutFalling)
{
    ctx->gameState.score = 203;
    spawnI();
    EXPECT_EQ(ctx->screen, GameScreen::Score203Enter);
    EXPECT_EQ(ctx->playState, PlayState::Spawn);
    ctx->screen = GameScreen::Playing;
    ctx->gameState.score = 204;
    spawnI();
    EXPECT_EQ(ctx->screen, GameScreen::Playing);
    EXPECT_EQ(ctx->playState, PlayState::Falling);
}

// In test mode the game still ends, but no challenge or feature flag is set.
TEST_F(Spawning, GameOverInTestModeCompletesNothing)
{
    ctx->testMode = true;
    ctx->gameState.board[0][4] = 5;
    spawnI();
    EXPECT_EQ(ctx->screen, GameScreen::GameOverEnter);
    EXPECT_EQ(ctx->statistics.challengeFlags[valueOf(Challenge::FirstGameOver) - 1], 0);
    EXPECT_EQ(ctx->statistics.featureFlags[0], 0);
}

} // namespace
