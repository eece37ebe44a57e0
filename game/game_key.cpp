// game_key.cpp -- where the game's cipher key comes from.
#include "game/game_key.h"

#include <cstdlib>

namespace Game {
namespace {

// The default, built at run time so that it does not sit in the program as
// one readable string. Saves made with it open on every installation that
// keeps it.
std::string defaultKey()
{
    static const unsigned char scrambled[8] = {0x5e, 0x66, 0x32, 0x38, 0x3b, 0x68, 0x7c, 0x41};
    std::string key(8, '\0');
    for (int i = 0; i < 8; ++i)
        key[i] = char(scrambled[i] ^ 0x0a);
    return key;
}

} // namespace

const std::string& gameKey()
{
    // Read once: every enciphering of the run must agree on the key.
    static const std::string key = [] {
        const char* setting = std::getenv("TMELQUIST_GAME_KEY");
        return setting && *setting ? std::string(setting) : defaultKey();
    }();
    return key;
}

} // namespace Game
