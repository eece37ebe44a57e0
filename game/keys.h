// keys.h -- the twelve game keys: a fixed keyboard key each, or the joystick
// control the player assigned, with one answer per key per frame.
#pragma once
#include "game/game_types.h"

#include <cstdint>

struct GameContext;

namespace Game {

// The keyboard key of each GameKey: A, Z, E, R, T, Y, Enter, Backspace and
// the four arrows (virtual-key codes).
extern const uint8_t kFixedKeyCodes[kGameKeyCount];

// Writes the fixed key table into the context.
void setFixedKeys(GameContext& ctx);

// Whether key is pressed this frame: its keyboard key first, then (when
// allowJoystick) its joystick control. Answers are kept for the rest of the
// frame; clear empties them (start of a frame) and returns false.
bool queryKey(GameContext& ctx, GameKey key, bool clear, bool allowJoystick);
// queryKey (key, no clear, joystick allowed): the usual form.
bool keyPressed(GameContext& ctx, GameKey key);
// queryKey (key, clear, joystick allowed).
bool queryKeyWithJoystick(GameContext& ctx, GameKey key, bool clear);
// Every key and joystick input counts as released and starts its repeat
// anew (first after 400 ms, then every 50 ms). Answers already given this
// frame stay.
void resetInput(GameContext& ctx);

} // namespace Game
