// progress.h -- completing challenges and unlocking features, and the
// six-second popups that announce them.
#pragma once
#include "game/game_types.h"
#include "game/overlays.h"  // the popups that announce them

struct GameContext;

namespace Game {

// Completes challenge n (1..12): the first time with its popup; then, new or
// not, unlocks the challenges feature when it is still locked. Nothing in
// test mode.
void completeChallenge(GameContext& ctx, Challenge n);
// Unlocks feature n (1..4) with its popup when it is locked; nothing in test mode.
void unlockFeature(GameContext& ctx, Feature n);

} // namespace Game
