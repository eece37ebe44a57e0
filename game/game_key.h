// game_key.h -- the one cipher key of the game: the save file, the password
// kept in memory and the web service all encipher with it.
#pragma once
#include <string>

namespace Game {

// The key: the environment variable TMELQUIST_GAME_KEY when it is set and not
// empty, read once per run; otherwise the built-in default. Never logged.
const std::string& gameKey();

} // namespace Game
