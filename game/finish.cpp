// finish.cpp -- the consistent stop of a game when play is interrupted, its
// save, and the one place where an ended game's score enters its table.
#include "game/finish.h"

#include "game/context.h"
#include "game/board.h"
#include "game/high_scores.h"
#include "game/play.h"
#include "game/save_file.h"

#include <cstring>

namespace Game {

bool gameEndPending(const GameContext& ctx)
{
    switch (ctx.screen) {
    case GameScreen::Score203Enter:
    case GameScreen::Score203:
    case GameScreen::GameOverEnter:
    case GameScreen::GameOver:
        return true;
    default:
        return false;
    }
}

void recordEndedGame(GameContext& ctx)
{
    GameState& s = ctx.gameState;
    s.noGameToContinue = 1;
    insertHighScore(ctx, s.score, s.normalMode != 0);
    ctx.screen = GameScreen::LastGameStatsEnter;
}

void finishAndSave(GameContext& ctx)
{
    switch (ctx.playState) {
    case PlayState::Landed:
        lockPieceAndClearRows(ctx, true);
        lockPieceAndClearRows(ctx, false);
        spawnPiece(ctx);
        break;
    case PlayState::RowFlash:
    case PlayState::ClearRows:
        lockPieceAndClearRows(ctx, false);
        spawnPiece(ctx);
        break;
    case PlayState::Spawn:
        // During play this is the frame after a clearing: the last piece is
        // locked and the next one not yet in. Outside play it is the state a
        // start or an ended game leaves, with nothing to complete.
        if (ctx.screen == GameScreen::Playing)
            spawnPiece(ctx);
        break;
    default:
        break;
    }
    ctx.playState = PlayState::Falling;

    // A game that has ended, also just now on the spawn above, is not one to
    // continue, and its score must not be lost with the screens it skips.
    if (gameEndPending(ctx))
        recordEndedGame(ctx);
    GameState& s = ctx.gameState;
    // A test-mode mini game is never kept.
    if (ctx.testMode && !s.normalMode) {
        s.noGameToContinue = 1;
        std::memset(s.board, 0, sizeof s.board);
    }
    writeSave(ctx);
}

} // namespace Game
