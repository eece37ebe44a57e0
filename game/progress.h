// progress.h -- completing challenges and unlocking features, the play-time
// accounting that drives the time-based ones, and the keys of the challenges
// and help screens.
#pragma once
#include "game/game_types.h"
#include "game/overlays.h"  // the popups that announce them

#include <cstdint>

struct GameContext;

namespace Game {

// Completes challenge n (1..12): the first time with its popup; then, new or
// not, unlocks the challenges feature when it is still locked. Nothing in
// test mode.
void completeChallenge(GameContext& ctx, Challenge n);
// Unlocks feature n (1..4) with its popup when it is locked; nothing in test mode.
void unlockFeature(GameContext& ctx, Feature n);

// Once a frame, before the screen's step: moves the frame's time into the
// play-time counters (normal or mini play only while playing, running time
// always) and unlocks what the time played earns.
void updatePlayTime(GameContext& ctx);

// The keys of the challenges screen: the arrows move the cursor over the
// 3 x 4 grid, wrapping at the edges; a secret sequence of moves unlocks the
// freezing of the falling piece. True when the selected challenge changed.
bool challengesScreenInput(GameContext& ctx);

// The keys of the help screen: Left and Right step through the four
// features, wrapping around.
void helpScreenInput(GameContext& ctx);
// The feature (1..4) the help screen shows; 1 at start.
uint32_t selectedFeature();

} // namespace Game
