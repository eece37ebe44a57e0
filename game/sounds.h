// sounds.h -- the one way the game starts its sound effects.
#pragma once
#include "game/game_types.h"

struct GameContext;

namespace Game {

// Starts one of the five effects (not the music) while sounds are on; true
// when the effect was started.
bool playSound(GameContext& ctx, GameSound sound);

} // namespace Game
