// entry.cpp -- start-up of the game on the engine.
#include "game/entry.h"

#include "engine/core/app.h"
#include "game/res_writer.h"

#include <cstdio>
#include <cstring>

namespace Game {

const char kVersion[] = "2.82";

int main(int argc, char** argv)
{
    App::instance();
    char title[64];
    std::snprintf(title, sizeof title, "T-Melquist v%s", kVersion);
    App::setTitle(title);
    App::setArgs(argc, argv);
    // The pack tool: an exact match only, checked before anything else is set up.
    if (argc > 1 && argv[1] && std::strcmp(argv[1], "/resWriter") == 0) return ResWriter::run(argc, argv);
    return 0;
}

} // namespace Game
