// help_screen.h -- the help screen: the four features with the icons of the
// unlocked ones, the description of the selected one, and the version lines.
#pragma once

struct GameContext;

namespace Game {

// With draw unset applies the keys (Left and Right choose a feature; first
// is set on the entry frame); with draw set draws the screen.
void helpScreen(GameContext& ctx, bool draw, bool first);
// helpScreen (draw, not first).
void drawHelpScreen(GameContext& ctx, bool draw);

} // namespace Game
