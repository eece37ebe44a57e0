// wait_guard.h -- the one rule for a test that waits on another thread,
// process or server: the wait ends when its condition holds, or, past a guard
// of minutes that no busy machine comes near, fails the test by name.
#pragma once
#include "guard_time.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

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

// Milliseconds from now to the guard's end (never fewer than 0), for a poll()
// that may wait the rest of the guard.
inline int waitGuardMsLeft(std::chrono::steady_clock::time_point end)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Runs step until done holds, for a loop whose step does the waiting itself
// (a frame of the game, a poll of a socket): true once done holds; false,
// failed naming `what`, past the guard.
template <class Done, class Step>
bool stepUntil(const std::string& what, Done done, Step step)
{
    const auto end = waitGuardEnd();
    while (!done()) {
        if (waitGuardPassed(end, what))
            return false;
        step();
    }
    return true;
}

// Polls pred until it holds (true), or until the guard passes: then the test
// fails naming `what`, and the result is false, for an ASSERT to stop on.
template <class Pred>
bool waitUntil(const std::string& what, Pred pred, std::chrono::microseconds poll = std::chrono::milliseconds(1))
{
    return stepUntil(what, pred, [poll] { std::this_thread::sleep_for(poll); });
}

// The same for a condition another thread makes true and tells through cv,
// lock held: true once pred holds; false, failed naming `what`, past the guard.
template <class Pred>
bool waitNotified(const std::string& what, std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Pred pred)
{
    const auto end = waitGuardEnd();
    if (cv.wait_until(lock, end, pred))
        return true;
    waitGuardPassed(end, what);
    return false;
}

// Waits until the child process pid has ended, its status in status: true.
// Past the guard the test fails naming what, and the child (with its process
// group, when it leads one) is killed and reaped: false.
inline bool waitForChild(pid_t pid, int& status, const std::string& what, bool group = false)
{
    if (waitUntil(what, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::milliseconds(10)))
        return true;
    kill(group ? -pid : pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}
