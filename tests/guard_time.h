// guard_time.h -- how long any wait of the tests on another thread, process
// or server may last before it is given up as one that would never end.
#pragma once
#include <chrono>

// Far beyond anything a test waits for on a loaded machine; only there so
// that a wait that would never end fails, saying what it waited for, well
// before ctest's own time-out ends the whole program without a word.
constexpr std::chrono::minutes kWaitGuard{2};
