// finish.h -- bringing an interrupted game to a state that can be continued.
#pragma once

struct GameContext;

namespace Game {

// Completes a landing in progress (lock, clear, next piece), leaves the game
// with a falling piece, marks a finished or test-mode mini game as not to be
// continued, and writes "save.bin".
void finishAndSave(GameContext& ctx);
// The same operation under its second name.
inline void finishAndSaveContext(GameContext& ctx) { finishAndSave(ctx); }

} // namespace Game
