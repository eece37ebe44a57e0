// themes_screen.h -- the themes screen: the theme packs found beside the
// program with their previews, chosen with Left and Right into themePack.
#pragma once
#include <cstdint>

struct GameContext;

namespace Game {

// With first set, finds the themes; with draw set, draws; with neither,
// handles Left and Right. Each call ends by remaking the text picture when
// the choice changed.
void themesScreen(GameContext& ctx, bool draw, bool first);
// themesScreen (draw, not first).
void drawThemesScreen(GameContext& ctx, bool draw);

// What the screen found and shows, for tests and tools.
struct ThemesView {
    int count = 0;               // themes found, 0..10
    int current = 1;             // place of the chosen theme, from 1
    int packNumbers[10] = {};    // pack number 1..10 of each found theme
};
const ThemesView& themesView();

} // namespace Game
