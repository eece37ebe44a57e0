// random.h -- the game's random numbers: the C library's rand() unless another
// source is installed (tests install their own sequence).
#pragma once

namespace Game {

// A source of non-negative random numbers, like rand().
using RandomSource = unsigned (*)();

// Installs a source; null puts the C library's rand() back.
void setRandomSource(RandomSource source);
// The next number of the current source.
unsigned random();
// 0 when n is 0 (nothing is drawn), else a number 0..n.
unsigned randomUpTo(unsigned n);

} // namespace Game
