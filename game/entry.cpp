// entry.cpp -- start-up of the game on the engine.
#include "game/entry.h"

#include "engine/core/app.h"

#include <cstdio>

namespace Game {

const char kVersion[] = "2.82";

int main(int argc, char** argv)
{
    App::instance();
    char title[64];
    std::snprintf(title, sizeof title, "T-Melquist v%s", kVersion);
    App::setTitle(title);
    App::setArgs(argc, argv);
    return 0;
}

} // namespace Game
