// play_popups.h -- the five short popups of play (random start, speed up,
// combo, four rows, emptied board): when they start, how long they last and
// how they zoom in over the board.
#pragma once
#include "game/game_types.h"

struct GameContext;
class Texture;

namespace Game {

// With show, starts popup kind (1..5; other kinds do nothing) and plays its
// sound; without, draws the active popups and returns whether any was
// active when the call began.
bool playPopup(GameContext& ctx, PlayPopup kind, bool show);
// playPopup (0, false).
bool drawPlayPopups(GameContext& ctx);
// Draws one popup elapsedMs after its start, zooming from three times its
// size to its size over the first second, its top-left corner where the
// unzoomed picture would be centred. False for no texture or after 3999 ms.
bool drawZoomPopup(Texture* texture, int32_t centreX, int32_t centreY, uint32_t elapsedMs);
// Whether popup kind is running.
bool popupActive(PlayPopup kind);

} // namespace Game
