// board_draw.h -- the play screen: background, board, falling piece, the
// preview of the next piece and the score.
#pragma once
#include <cstdint>

struct GameContext;

namespace Game {

// Draws the play screen. forceScore renders the score text even when the
// score did not change; flashRows makes full rows blink every 100 ms. Cells
// outside 1..7 are cleared, and the colour set is brought back into 0..2.
int drawBoard(GameContext& ctx, bool forceScore, bool flashRows);
// drawBoard (forceScore, no blinking).
int drawBoardForced(GameContext& ctx, bool forceScore);
// drawBoard (no forced score, no blinking).
int drawBoardDefault(GameContext& ctx);

// The top-left pixel of the block picture of kind (1..7) in colour set
// (0..2) of the icons texture; each block picture is 24 x 24 pixels.
void blockSource(int32_t kind, int32_t colourSet, int32_t& x, int32_t& y);

} // namespace Game
