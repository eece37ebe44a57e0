// entry.h -- the game's entry point, called by main().
#pragma once

namespace Game {

// The game's version: the window title, the help screen and the pack ids carry it.
extern const char kVersion[];

// Makes the process-wide objects the game holds for the whole run (the
// application, the screen settings and the one game context) before the game
// starts; the pack tool runs without them.
void gameStaticInit();
// Runs the game (or the pack tool for "/resWriter") and returns the exit code.
int main(int argc, char** argv);

} // namespace Game
