// pad_setup.h -- the pad set-up screen: the joystick to use, and one
// joystick control for each game key, assigned by working the control while
// the key's row is highlighted.
#pragma once
#include <cstdint>
#include <string>

struct GameContext;

namespace Game {

// With draw set only draws (false). Otherwise handles the keyboard's keys
// and the joystick (first on the entry frame, which explains the screen
// first) and returns true when the player confirms the OK row.
bool padSetupScreen(GameContext& ctx, bool draw, bool first);
// padSetupScreen (draw, not first).
bool drawPadSetupScreen(GameContext& ctx, bool draw);

// The list line of a joystick control code ("- ? -" for none or an unknown
// code); codes 49..127 are cleared in place.
std::string padControlLabel(GameContext& ctx, uint8_t& code);
// The highlighted row: 0..11 the game keys, 12 the OK row.
int32_t& padSetupRow();

} // namespace Game
