// entry.h -- the game's entry point, called by main().
#pragma once

namespace Game {

// Runs the game (or the pack tool for "/resWriter") and returns the exit code.
int main(int argc, char** argv);

} // namespace Game
