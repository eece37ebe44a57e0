// challenges_screen.h -- the picture of the challenges screen: the grid of
// done challenges with the cursor's frame, and the panel of the selected one.
#pragma once
#include <string>

struct GameContext;

namespace Game {

// Draws the screen; first is set on its entry frame, so the panel of the
// selected challenge is rendered anew.
void challengesScreen(GameContext& ctx, bool first);

// The panel's texts for challenge n: its title and points ("??????" and "??"
// while it is hidden and not done), and the total "done/all" of the points.
struct ChallengePanel {
    std::string title, description, points, total;
};
ChallengePanel challengePanel(GameContext& ctx, int n);

} // namespace Game
