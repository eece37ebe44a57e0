// wait_guard.h -- the one rule for a test that waits on another thread,
// process or server: the wait ends when its condition holds, or, past a guard
// of minutes that no busy machine comes near, fails the test by name.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

// Far beyond anything a test waits for on a loaded machine; only there so
// that a wait that would never end fails, saying what it waited for, well
// before ctest's own time-out ends the whole program without a word.
constexpr std::chrono::minutes kWaitGuard{2};

// The point in time a wait that starts now gives up at.
inline std::chrono::steady_clock::time_point waitGuardEnd()
{
    return std::chrono::steady_clock::now() + kWaitGuard;
}

// Whether the guard of a wait that ends at `end` has passed; when it has,
// the test fails with a line naming what was waited for.
inline bool waitGuardPassed(std::chrono::steady_clock::time_point end, const std::string& what)
{
    if (std::chrono::steady_clock::now() < end)
        return false;
    ADD_FAILURE() << "gave up after " << kWaitGuard.count() << " minutes waiting for " << what;
    return true;
}

// Polls pred until it holds (true), or until the guard passes: then the test
// fails naming `what`, and the result is false, for an ASSERT to stop on.
template <class Pred>
bool waitUntil(const std::string& what, Pred pred, std::chrono::microseconds poll = std::chrono::milliseconds(1))
{
    const auto end = waitGuardEnd();
    while (!pred()) {
        if (waitGuardPassed(end, what))
            return false;
        std::this_thread::sleep_for(poll);
    }
    return true;
}
