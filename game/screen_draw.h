// screen_draw.h -- the drawing of every screen, once a frame: entry screens
// render their texts into a picture once, the screens after them show it.
#pragma once
#include <string>

struct GameContext;

namespace Game {

// Draws the current screen, then the challenge, feature and play popups.
void drawScreen(GameContext& ctx);

// The line under the menu's title: the offline notice, or the online label
// with the save's date (day first in French, month first otherwise).
std::string saveLine(GameContext& ctx);
// The language choice of one frame: Up and Down switch between "fr" and
// "en", anything else becomes "fr". Writes the language; 0 French, 1 English.
int chooseLanguage(GameContext& ctx);

} // namespace Game
