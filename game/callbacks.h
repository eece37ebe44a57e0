// callbacks.h -- the four functions through which the engine's run loop
// drives the game (init, frame, exit, window activation) and the game's
// start-up settings.
#pragma once
#include <cstdint>

struct GameContext;

namespace Game {

// The run loop's init callback: a forced joystick scan, then Game::init;
// returns what Game::init returns.
int initCallback();
// The run loop's frame callback: a new key-answer cache, the joystick's
// repeat counters advanced by deltaMs, then one frame of the game.
void frameCallback(int32_t deltaMs);
// The run loop's exit callback: the game is finished and saved, and a save
// of the run that could not be written is told if it was not yet.
void exitCallback();
// The window procedure's activation callback: losing focus during play saves
// and pauses to the menu; the play-time clock stands still while inactive. A
// save that fails then is told once the window is back.
void activationCallback(bool inactive);

// Start-up: linear filtering, one white light, the first screen, the save
// loaded, key repeat 400/50 ms, the random seed, audio and sockets, and the
// fixed keyboard keys. Returns 0: every step that can fail falls back on
// its own (defaults for the save, silence, online screens that fail later).
int init(GameContext& ctx);
// The deactivation handling without the pausing of the frame timer: during
// play the game is saved and the menu opens on its third entry; on any
// other screen the frame and screen timers restart.
void pauseOnDeactivate(GameContext& ctx, bool inactive);

} // namespace Game
