// finish.cpp -- the consistent stop of a game when play is interrupted, and
// its save.
#include "game/finish.h"

#include "game/context.h"
#include "game/board.h"
#include "game/play.h"
#include "game/save_file.h"

#include <cstring>

namespace Game {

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
    default:
        break;
    }
    ctx.playState = PlayState::Falling;

    GameState& s = ctx.gameState;
    // An ended game is not one to continue, also when it ended just now on
    // the spawn above.
    if (ctx.screen == GameScreen::GameOver || ctx.screen == GameScreen::GameOverEnter
        || ctx.screen == GameScreen::Score203Enter)
        s.noGameToContinue = 1;
    // A test-mode mini game is never kept.
    if (ctx.testMode && !s.normalMode) {
        s.noGameToContinue = 1;
        std::memset(s.board, 0, sizeof s.board);
    }
    writeSave(ctx);
}

} // namespace Game
