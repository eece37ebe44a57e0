// board.h -- the play field and the falling piece: the seven kinds, the next
// piece, collision with walls, floor and stack, moves and turns with kicks,
// and the entry of a new piece.
#pragma once
#include "game/save_record.h"

#include <cstdint>

struct GameContext;

namespace Game {

constexpr int kBoardColumns = 10;
constexpr int kBoardRows = 22;      // a normal game
constexpr int kMiniBoardRows = 11;  // a mini game: rows 0..10
constexpr int kPieceColumn = 3;     // every piece enters at this column

// Shapes of the kinds 1..7 (I, J, L, O, S, T, Z) in their 4 x 4 box; index 0
// is the empty box.
extern const uint8_t pieceShapes[8][4][4];
// Per kind: true when the piece turns in its whole 4 x 4 box (I and O),
// false when in the 3 x 3 box of rows 1..3, columns 0..2.
extern const bool fullBoxRotation[8];

// The row a piece of this kind enters on; 0 for a kind outside 1..7.
int spawnRow(int32_t kind);
// Rows of the board in use: 22 in a normal game, 11 in a mini game.
int boardRows(const GameState& state);

// The next piece becomes the current one and a new next piece is drawn.
void nextPiece(GameState& state);
// True when the current piece at (pieceX, pieceY) leaves the columns, reaches
// the floor or meets a filled cell; cells above the board never collide.
bool pieceCollides(const GameState& state);
// Moves the piece by delta columns (horizontal) or rows; false, with the
// position unchanged, when it would collide.
bool movePiece(GameState& state, int delta, bool horizontal);
// Turns the piece one quarter step, or three with threeSteps, trying the
// places in place, right, left, down and up; false, with nothing changed,
// when none fits.
bool rotatePiece(GameState& state, bool threeSteps);
// Brings the next piece onto the board, or ends the game when it does not
// fit; at score 203 the game leaves for its own screen.
void spawnPiece(GameContext& ctx);

} // namespace Game
