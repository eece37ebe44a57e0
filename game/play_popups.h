// play_popups.h -- the five short popups of play (random start, speed up,
// combo, four rows, emptied board): when they start and how long they last.
#pragma once
#include "game/game_types.h"

struct GameContext;

namespace Game {

// With show, starts popup kind (1..5; other kinds do nothing) and plays its
// sound; without, runs the active popups and returns whether any was active
// when the call began.
bool playPopup(GameContext& ctx, PlayPopup kind, bool show);
// playPopup (0, false).
bool drawPlayPopups(GameContext& ctx);
// Whether popup kind is running.
bool popupActive(PlayPopup kind);

} // namespace Game
