// exchange_steps.h -- one of the game's exchanges with the service, run as its
// screen runs it, a step a frame, to its end under the guard of the tests' waits.
#pragma once
#include "tests/wait_guard.h"

#include <string>

namespace GameTest {

// step(true), then step(false) while it says the exchange goes on: true once
// it has ended; false, with the test failed naming what, past the guard.
template <typename Step>
bool runToEnd(const std::string& what, Step step)
{
    bool running = step(true);
    return stepUntil(what, [&] { return !running; }, [&] { running = step(false); });
}

} // namespace GameTest
