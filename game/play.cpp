// play.cpp -- the rules of a running game: gravity, keys, locking, clearing
// and scoring.
#include "game/play.h"

#include "game/callbacks.h"
#include "game/context.h"
#include "game/keys.h"
#include "game/board.h"
#include "game/play_popups.h"
#include "game/progress.h"
#include "game/sounds.h"

#include <cstring>

namespace Game {
namespace {

constexpr uint32_t kRowFlashMs = 700;
constexpr int kMaxRowsAtOnce = 4;
constexpr int32_t kTopmostRestingRow = -4;  // the box's bottom row just above row 0

bool validKind(int32_t kind) { return kind >= 1 && kind <= 7; }

bool rowFull(const GameState& s, int row)
{
    for (int c = 0; c < kBoardColumns; ++c)
        if (s.board[row][c] == 0)
            return false;
    return true;
}

bool boardEmpty(const GameState& s)
{
    for (const auto& row : s.board)
        for (int16_t cell : row)
            if (cell != 0)
                return false;
    return true;
}

// Rows above `row` move down one; row 0 becomes empty.
void removeRow(GameState& s, int row)
{
    for (int r = row; r > 0; --r)
        std::memcpy(s.board[r], s.board[r - 1], sizeof s.board[r]);
    std::memset(s.board[0], 0, sizeof s.board[0]);
}

uint32_t rowPoints(int n)
{
    static const uint32_t points[kMaxRowsAtOnce + 1] = {0, 2, 5, 15, 60};
    return points[n];
}

void lockPiece(GameContext& ctx)
{
    GameState& s = ctx.gameState;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Wide sums: a damaged save may put the piece anywhere.
            const int64_t y = int64_t(s.pieceY) + r;
            const int64_t x = int64_t(s.pieceX) + c;
            // Cells outside the board (above it) are lost.
            if (s.currentPiece[r][c] && x >= 0 && x < kBoardColumns && y >= 0 && y < kBoardRows)
                s.board[y][x] = int16_t(s.currentKind);
        }
    }
    // A kind outside 1..7 (a damaged save) is not counted rather than
    // counted past the end of the tables.
    if (validKind(s.currentKind)) {
        const int k = s.currentKind - 1;
        if (s.normalMode)
            ++ctx.statistics.normalBlocks[k];
        else if (!ctx.testMode)
            ++ctx.statistics.miniBlocks[k];
        ++s.gameBlocks[k];
    }
    s.currentKind = 0;
}

bool allBlocksAtLeast(const uint32_t (&counts)[7], uint32_t n)
{
    for (uint32_t c : counts)
        if (c < n)
            return false;
    return true;
}

// Removes up to four full rows from the top down, scores them and runs
// everything a lock sets off: combos, challenges, popups and statistics.
int clearAndScore(GameContext& ctx)
{
    GameState& s = ctx.gameState;
    GameStatistics& st = ctx.statistics;
    PlayMemory& m = playMemory();

    int n = 0;
    for (int row = 0; row < kBoardRows && n < kMaxRowsAtOnce; ++row) {
        if (rowFull(s, row)) {
            removeRow(s, row);
            ++n;
        }
    }

    ++m.comboCounter;
    if (n == 0)
        m.comboCounter = 0;
    s.score += rowPoints(n) * m.comboCounter;

    if (s.score > 199999)
        completeChallenge(ctx, Challenge::Score200000);
    if (allBlocksAtLeast(st.normalBlocks, 5000) && allBlocksAtLeast(st.miniBlocks, 5000))
        completeChallenge(ctx, Challenge::Blocks5000);
    if (m.comboCounter > 1)
        playPopup(ctx, PlayPopup::Combo, true);
    if (st.bestCombo < m.comboCounter)
        st.bestCombo = m.comboCounter;
    if (s.gameBestCombo < m.comboCounter)
        s.gameBestCombo = m.comboCounter;
    if (m.comboCounter == 5)
        completeChallenge(ctx, Challenge::Combo5);
    if (m.comboCounter == 3 && !s.normalMode)
        completeChallenge(ctx, Challenge::MiniCombo3);

    if (boardEmpty(s)) {
        ++st.fullClears;
        ++s.gameFullClears;
        playPopup(ctx, PlayPopup::FullClear, true);
        s.score += 100;
    }

    if (n == kMaxRowsAtOnce) {
        ++s.gameQuads;
        ++st.quads;
        playPopup(ctx, PlayPopup::Quad, true);
        completeChallenge(ctx, Challenge::Quad);
        if (m.previousClearWasQuad)
            completeChallenge(ctx, Challenge::TwoQuadsInARow);
        m.previousClearWasQuad = true;
    } else {
        if (n > 0 && m.comboCounter < 2)
            playSound(ctx, GameSound::Lines);
        m.previousClearWasQuad = false;
    }

    st.lines += uint32_t(n);
    s.gameLines += uint32_t(n);
    return n;
}

// The falling piece: colour keys, freeze, turns, gravity and one move.
void fallingStep(GameContext& ctx, uint32_t interval)
{
    GameState& s = ctx.gameState;
    PlayMemory& m = playMemory();

    if (keyPressed(ctx, GameKey::NextColour))
        s.colourSet = int8_t(s.colourSet + 1);
    else if (keyPressed(ctx, GameKey::PrevColour))
        s.colourSet = int8_t(s.colourSet - 1);

    if (ctx.freezeUnlocked && keyPressed(ctx, GameKey::Special)) {
        m.pieceFrozen = !m.pieceFrozen;
        if (!m.pieceFrozen) {
            s.gravityElapsedMs = 0;
            ctx.screenTimer.reset();
        }
    }
    if (m.pieceFrozen && ctx.freezeUnlocked)
        return;

    bool rotated = false;
    if (keyPressed(ctx, GameKey::Confirm))
        rotated = rotatePiece(s, true);
    else if (keyPressed(ctx, GameKey::Back))
        rotated = rotatePiece(s, false);

    s.gravityElapsedMs += ctx.screenTimer.elapsedMs();
    ctx.screenTimer.reset();
    if (s.gravityElapsedMs > interval) {
        s.gravityElapsedMs = 0;
        if (!movePiece(s, 1, false) && !rotated) {
            // A successful turn buys a resting piece one more interval.
            ctx.playState = PlayState::Landed;
            return;
        }
    }

    if (keyPressed(ctx, GameKey::Up)) {
        // A box wholly above the board meets nothing on its way down until
        // its bottom row reaches row 0: a fitting piece goes there in one go
        // rather than row by row (a damaged save may leave it very far up).
        if (s.pieceY < kTopmostRestingRow && !pieceCollides(s))
            s.pieceY = kTopmostRestingRow;
        while (movePiece(s, 1, false)) {
        }
        ctx.playState = PlayState::Landed;
    } else if (keyPressed(ctx, GameKey::Left)) {
        movePiece(s, -1, true);
    } else if (keyPressed(ctx, GameKey::Right)) {
        movePiece(s, 1, true);
    } else if (keyPressed(ctx, GameKey::Down)) {
        if (!movePiece(s, 1, false))
            ctx.playState = PlayState::Landed;
    }
}

} // namespace

PlayMemory& playMemory()
{
    static PlayMemory memory;
    return memory;
}

uint32_t gravityInterval(uint32_t score, bool normalMode)
{
    if (score <= 100)
        return 1500;
    if (score <= 250)
        return 1200;
    if (score <= 500)
        return 900;
    if (score <= 1000)
        return 600;
    if (score <= 2000)
        return 400;
    return normalMode ? 200 : 400;
}

bool lockPieceAndClearRows(GameContext& ctx, bool findOnly)
{
    if (!findOnly)
        return clearAndScore(ctx) > 0;
    lockPiece(ctx);
    int full = 0;
    for (int row = 0; row < kBoardRows && full < kMaxRowsAtOnce; ++row)
        if (rowFull(ctx.gameState, row))
            ++full;
    return full > 0;
}

void playFrame(GameContext& ctx)
{
    GameState& s = ctx.gameState;
    PlayMemory& m = playMemory();

    const uint32_t interval = gravityInterval(s.score, s.normalMode != 0);
    if (interval != m.lastGravityInterval) {
        m.lastGravityInterval = interval;
        playPopup(ctx, PlayPopup::SpeedUp, true);
    }
    s.noGameToContinue = 0;

    switch (ctx.playState) {
    case PlayState::Spawn:
        spawnPiece(ctx);
        break;
    case PlayState::Falling:
        fallingStep(ctx, interval);
        break;
    case PlayState::Landed:
        ctx.playState = PlayState::ClearRows;
        if (lockPieceAndClearRows(ctx, true)) {
            ctx.playState = PlayState::RowFlash;
            ctx.screenTimer.reset();
        }
        break;
    case PlayState::RowFlash:
        if (ctx.screenTimer.elapsedMs() > kRowFlashMs)
            ctx.playState = PlayState::ClearRows;
        break;
    case PlayState::ClearRows:
        lockPieceAndClearRows(ctx, false);
        ctx.playState = PlayState::Spawn;
        break;
    }

    // The pause key does what losing the focus does: during play the game is
    // saved and the menu opens; when the spawn of this frame has just left
    // play, only the timers restart.
    if (keyPressed(ctx, GameKey::Start))
        pauseOnDeactivate(ctx, true);
}

} // namespace Game
