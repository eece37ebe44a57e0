// menu.h -- the main menu: a root list and four submenus of localized
// entries, the actions behind them, and the tip that slides in from the right.
#pragma once
#include <cstdint>
#include <vector>

struct GameContext;

namespace Game {

// The twenty entries; entry e is drawn from texture slot 2 + e - 1.
enum class MenuEntry : int32_t {
    New = 1,
    NewNormal = 2,
    NewMini = 3,
    Continue = 4,
    Scores = 5,
    Stats = 6,
    StatsGeneral = 7,
    StatsLast = 8,
    Challenges = 9,
    Options = 10,
    Help = 11,
    Pad = 12,
    Themes = 13,
    Language = 14,
    Online = 15,
    OnlineRank = 16,
    OnlineSet = 17,
    OnlineGet = 18,
    OnlineId = 19,
    Quit = 20,
};

// With draw unset applies the keys (cursor, Back, Confirm); with draw set
// draws the menu, its highlighted entry and the tip.
void mainMenu(GameContext& ctx, bool draw);

// The list shown now: the root list, or the open submenu (1, 6, 10 or 15).
std::vector<MenuEntry> menuList(GameContext& ctx);
// The open list: 0 for the root, else the entry that opened it. It stays
// set while other screens run, so the menu comes back where it was left.
int32_t& currentSubmenu();
// Draws the menu: background, save line, the submenu's title, the list with
// the frame around the highlighted entry, and the tip.
void drawMenu(GameContext& ctx, const std::vector<MenuEntry>& list, int32_t submenu);

// Mini games can be started: the mini feature is unlocked, or test mode.
bool miniGamesAvailable(const GameContext& ctx);

} // namespace Game
