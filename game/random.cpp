// random.cpp -- the replaceable random source of the game.
#include "game/random.h"

#include <cstdlib>

namespace Game {
namespace {

unsigned libraryRand() { return unsigned(std::rand()); }

RandomSource& currentSource()
{
    static RandomSource source = libraryRand;
    return source;
}

} // namespace

void setRandomSource(RandomSource source) { currentSource() = source ? source : libraryRand; }

unsigned random() { return currentSource()(); }

unsigned randomUpTo(unsigned n)
{
    if (n == 0)
        return 0;
    unsigned r = random();
    // n + 1 wraps to 0 for the largest n: every number is then in range.
    return n + 1 == 0 ? r : r % (n + 1);
}

} // namespace Game
