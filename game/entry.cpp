// entry.cpp -- start-up of the game on the engine: the pack tool for
// "/resWriter", otherwise the window's settings and the run loop.
#include "game/entry.h"

#include "engine/core/app.h"
#include "engine/graphics/screen.h"
#include "game/callbacks.h"
#include "game/context.h"
#include "game/res_writer.h"

#include <cstdio>
#include <cstring>

namespace Game {

const char kVersion[] = "2.82";

void gameStaticInit()
{
    App::instance();
    Screen::instance();
    context();
}

int main(int argc, char** argv)
{
    // The application's state first: making it clears the title and arguments.
    App::instance();
    char title[64];
    std::snprintf(title, sizeof title, "T-Melquist v%s", kVersion);
    App::setTitle(title);
    App::setArgs(argc, argv);
    // The pack tool: an exact match only, checked before anything else is set
    // up. The game's context is not made for it: its pads would start SDL,
    // and with it the desktop's session bus and whatever else SDL reaches,
    // none of which writing a pack needs.
    if (argc > 1 && argv[1] && std::strcmp(argv[1], "/resWriter") == 0) return ResWriter::run(argc, argv);

    gameStaticInit();
    // Every screen is laid out in 480 x 272 units.
    Screen::setSize(480, 272);
    Screen::setMultisample(true, 8);
    App::setFocusCallback(activationCallback);
    return App::run(argc, argv, initCallback, frameCallback, exitCallback);
}

} // namespace Game
