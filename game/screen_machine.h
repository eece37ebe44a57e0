// screen_machine.h -- one frame of the game: the play-time count, one step of
// the current screen, the two audio keys, then the drawing of the screen the
// frame began on.
#pragma once
#include "game/game_types.h"

struct GameContext;

namespace Game {

// One whole frame: advanceFrame, then the drawing of the screen it began on.
void frame(GameContext& ctx);
// The frame without its drawing: play time, the current screen's step, the
// audio keys, and a save that could not be written told to the player.
// Returns the screen the frame began on.
GameScreen advanceFrame(GameContext& ctx);
// The step of the current screen alone (keys, timers, transitions).
void stepScreen(GameContext& ctx);
// The two keys that work on every screen: music and sounds on, and the
// cycle through the four music/sound combinations.
void applyAudioKeys(GameContext& ctx);
// Draws screen s (the one the frame began on) with the overlays over it.
void drawFrame(GameContext& ctx, GameScreen s);

} // namespace Game
