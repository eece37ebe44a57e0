// finish.h -- bringing an interrupted game to a state that can be continued,
// and entering an ended game's score in its table, whatever interrupted it.
#pragma once

struct GameContext;

namespace Game {

// Completes a landing in progress (lock, clear, next piece) or a spawn still
// to come, leaves the game with a falling piece, enters the score of a game
// that has ended, marks a finished or test-mode mini game as not to be
// continued, and writes "save.bin".
void finishAndSave(GameContext& ctx);
// The same operation under its second name.
inline void finishAndSaveContext(GameContext& ctx) { finishAndSave(ctx); }

// Whether the screen is one of an ended game's (score 203 or game over),
// whose score is still to enter its table.
bool gameEndPending(const GameContext& ctx);
// Enters the ended game's score in its table, marks the game as not to be
// continued and leaves its screens for the last game's statistics, so that
// the score enters once however the end was reached.
void recordEndedGame(GameContext& ctx);

} // namespace Game
