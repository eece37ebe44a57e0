// board.cpp -- shapes, collision, moves, rotation with kicks and spawning.
#include "game/board.h"

#include "game/context.h"
#include "game/progress.h"
#include "game/random.h"

#include <cstring>

namespace Game {

const uint8_t pieceShapes[8][4][4] = {
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {{0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}, {0, 1, 0, 0}}, // I
    {{0, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}, // J
    {{0, 0, 0, 0}, {1, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}}, // L
    {{0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 1, 0}, {0, 0, 0, 0}}, // O
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 1, 1, 0}, {1, 1, 0, 0}}, // S
    {{0, 0, 0, 0}, {1, 1, 1, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}}, // T
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 1, 0}}, // Z
};

// True only for kinds 1 (I) and 4 (O). The O turned in its whole box maps onto itself: piece[1][1]
// takes old[2][1], piece[1][2] takes old[1][1], and so on, all filled, so it never shifts.
const bool fullBoxRotation[8] = {false, true, false, false, true, false, false, false};

namespace {

// I, S and Z enter three rows above the board, the others two.
const int kSpawnRows[8] = {0, -3, -2, -2, -2, -3, -2, -3};

// Guards every lookup in the eight-entry tables by kind; the empty kind 0 is not valid either.
bool validKind(int32_t kind) { return kind >= 1 && kind <= 7; }

// A position of a damaged save may lie at the ends of the number range: the
// sums are formed wide, and a place outside the range is no place at all.
bool fitsPosition(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// One quarter turn: clockwise in the whole box, counter-clockwise in the
// 3 x 3 box (whose row 0 and column 3 keep their cells).
void turnOnce(uint8_t piece[4][4], bool fullBox)
{
    // Every new cell reads the unturned shape, so the old cells must be copied before any are
    // overwritten.
    uint8_t old[4][4];
    std::memcpy(old, piece, sizeof old);
    if (fullBox) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                piece[r][c] = old[3 - c][r];
    } else {
        // Counter-clockwise in the box whose top-left is row 1, column 0: a T with its stem below
        // (row 1 full, row 2 centre) becomes column 0 full with the stem at (2,1), pointing right.
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                piece[r][c] = old[c + 1][3 - r];
    }
}

} // namespace

int spawnRow(int32_t kind) { return validKind(kind) ? kSpawnRows[kind] : 0; }

int boardRows(const GameState& state) { return state.normalMode ? kBoardRows : kMiniBoardRows; }

void nextPiece(GameState& state)
{
    // The current piece takes the preview's shape as drawn, unturned, and its kind.
    std::memcpy(state.currentPiece, state.nextPiece, sizeof state.currentPiece);
    state.currentKind = state.nextKind;
    // Gives 1..7, never the empty kind 0.
    state.nextKind = int32_t(random() % 7 + 1);
    std::memcpy(state.nextPiece, pieceShapes[state.nextKind], sizeof state.nextPiece);
}

bool pieceCollides(const GameState& state)
{
    const int floor = boardRows(state);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (!state.currentPiece[r][c])
                continue;
            const int64_t y = int64_t(state.pieceY) + r;
            const int64_t x = int64_t(state.pieceX) + c;
            // The column test comes before the board is read, so x indexes the board only within
            // 0..9, and y only below the floor.
            if (x < 0 || x >= kBoardColumns || y >= floor)
                return true;
            // Cells above the board (negative y) are skipped here, so a piece entering above the
            // top collides only with walls or the floor.
            if (y >= 0 && state.board[y][x] != 0)
                return true;
        }
    }
    return false;
}

// moved refers to whichever coordinate moves; on collision both are restored from oldX and oldY. A
// target outside the 32-bit range fails before anything is changed.
bool movePiece(GameState& state, int delta, bool horizontal)
{
    const int32_t oldX = state.pieceX;
    const int32_t oldY = state.pieceY;
    int32_t& moved = horizontal ? state.pieceX : state.pieceY;
    const int64_t target = int64_t(moved) + delta;
    if (!fitsPosition(target))
        return false;
    moved = int32_t(target);
    if (pieceCollides(state)) {
        state.pieceX = oldX;
        state.pieceY = oldY;
        return false;
    }
    return true;
}

bool rotatePiece(GameState& state, bool threeSteps)
{
    uint8_t saved[4][4];
    std::memcpy(saved, state.currentPiece, sizeof saved);
    // A kind outside 1..7 turns in the 3 x 3 box.
    const bool fullBox = validKind(state.currentKind) && fullBoxRotation[state.currentKind];
    // Three quarter turns give the opposite turn: three counter-clockwise steps for most kinds, a
    // counter-clockwise turn for the I.
    for (int i = 0; i < (threeSteps ? 3 : 1); ++i)
        turnOnce(state.currentPiece, fullBox);

    const int32_t x = state.pieceX;
    const int32_t y = state.pieceY;
    // Tried in order, the first place that fits wins: a turned piece that would meet the left wall
    // at x = -1 collides in place, then fits at x = 0 after the first kick.
    const int kicks[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& k : kicks) {
        const int64_t kx = int64_t(x) + k[0];
        const int64_t ky = int64_t(y) + k[1];
        if (!fitsPosition(kx) || !fitsPosition(ky))
            continue;
        state.pieceX = int32_t(kx);
        state.pieceY = int32_t(ky);
        if (!pieceCollides(state))
            return true;
    }
    // When no kick fits, both the position and the shape go back to what they were before the
    // turn.
    state.pieceX = x;
    state.pieceY = y;
    std::memcpy(state.currentPiece, saved, sizeof saved);
    return false;
}

void spawnPiece(GameContext& ctx)
{
    GameState& s = ctx.gameState;
    nextPiece(s);
    s.pieceX = kPieceColumn;
    s.pieceY = spawnRow(s.currentKind);
    // A new piece that collides on entry ends the game.
    if (pieceCollides(s)) {
        ctx.screen = GameScreen::GameOverEnter;
        completeChallenge(ctx, Challenge::FirstGameOver);
    } else if (s.score == 203) {
        ctx.screen = GameScreen::Score203Enter;
    } else {
        ctx.playState = PlayState::Falling;
    }
    // Whatever screen or state was chosen starts with a fresh screen timer, and gravity starts
    // counting from 0.
    ctx.screenTimer.reset();
    s.gravityElapsedMs = 0;
}

} // namespace Game
