// progress.h -- completing challenges and unlocking features, and the
// six-second popups that announce them.
#pragma once
#include "game/game_types.h"

struct GameContext;

namespace Game {

// Completes challenge n (1..12): the first time with its popup; then, new or
// not, unlocks the challenges feature when it is still locked. Nothing in
// test mode.
void completeChallenge(GameContext& ctx, Challenge n);
// Unlocks feature n (1..4) with its popup when it is locked; nothing in test mode.
void unlockFeature(GameContext& ctx, Feature n);

// With show, starts the popup of challenge n (any number outside 1..12 ends
// it) and plays "wavAchiev"; without, lets a shown popup run out after six
// seconds. True while a popup is active.
bool challengePopup(GameContext& ctx, Challenge n, bool show);
// The same for feature n (1..4); a feature popup plays no sound.
bool featurePopup(GameContext& ctx, Feature n, bool show);

} // namespace Game
