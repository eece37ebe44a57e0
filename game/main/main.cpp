// main.cpp -- the program's entry: everything happens in the game library.
#include "game/entry.h"

int main(int argc, char** argv) { return Game::main(argc, argv); }
