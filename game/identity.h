// identity.h -- the player's online identity: the nickname and password asked
// with the text-input dialog, explained step by step on the first run.
#pragma once

struct GameContext;

namespace Game {

// Asks for the nickname, then the password; on the first run explains each
// step and offers to download the save kept on the service. Blocks until done.
void identityDialog(GameContext& ctx);

} // namespace Game
