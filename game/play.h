// play.h -- one frame of play: gravity by score, the player's keys, landing,
// the row flash, row clearing, combos, points and statistics.
#pragma once
#include <cstdint>

struct GameContext;

namespace Game {

// What play remembers across frames and across games (a new game keeps it).
struct PlayMemory {
    uint32_t lastGravityInterval = 1500;  // interval of the previous frame of play
    uint32_t comboCounter = 0;            // consecutive locks that removed rows
    bool previousClearWasQuad = false;    // the previous lock removed four rows
    bool pieceFrozen = false;             // the piece is held (second hidden mode)
};

// The play memory of the run.
PlayMemory& playMemory();

// Milliseconds between two one-row steps of a falling piece at this score.
uint32_t gravityInterval(uint32_t score, bool normalMode);

// One frame of play while the screen is Playing.
void playFrame(GameContext& ctx);

// With findOnly: locks the falling piece into the board, counts it and
// reports whether full rows exist. Without: removes up to four full rows and
// scores them. True when at least one row was full.
bool lockPieceAndClearRows(GameContext& ctx, bool findOnly);

} // namespace Game
