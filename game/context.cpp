// context.cpp -- construction of the game's one context.
#include "game/context.h"

// The saved blocks start all zero (board empty, no gravity time gathered);
// the save loader fills them before anything reads them.
GameContext::GameContext() : SaveBlocks{} {}

namespace Game {

GameContext& context()
{
    // Lives until the process ends, like the program's other singletons.
    static GameContext* const ctx = new GameContext;
    return *ctx;
}

} // namespace Game
