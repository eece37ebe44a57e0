// overlays.h -- what is drawn over every screen: the music and sound icons,
// the rare running character (whose capture turns the test mode on), and the
// six-second popups that announce a completed challenge or unlocked feature.
#pragma once
#include "game/game_types.h"

struct GameContext;

namespace Game {

// With show, starts a 2 s display of the music and sound icons (again from
// the start when shown); without, draws them while the display lasts.
void audioIcons(GameContext& ctx, bool show);
// audioIcons without show.
void drawAudioIcons(GameContext& ctx);

// Once a frame after the screen is drawn: starts, moves, draws and ends the
// runs of the running character, and catches it on the general statistics
// screen (the test mode).
void runningCharacter(GameContext& ctx);

// With show, starts the popup of challenge n (any number outside 1..12 ends
// it) and plays "wavAchiev"; without, draws it until its six seconds are
// over. True while a popup is active.
bool challengePopup(GameContext& ctx, Challenge n, bool show);
// The same for feature n (1..4); a feature popup plays no sound.
bool featurePopup(GameContext& ctx, Feature n, bool show);
// The popups without show.
bool drawChallengePopup(GameContext& ctx);
bool drawFeaturePopup(GameContext& ctx);

// The edge length (0..50) of an announce popup t ms after its start.
int32_t announceSize(uint32_t t);

} // namespace Game
