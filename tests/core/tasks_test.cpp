// Worker tasks on real threads: the sixteen slots, a task that stops itself,
// the quit flag, and joining the workers.
#include "engine/core/app.h"
#include "engine/platform/clock.h"
#include "tests/wait_guard.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

namespace {

std::atomic<int> g_calls{0};
std::atomic<int> g_onceCalls{0};
std::atomic<bool> g_seenSlot[16];

bool countOnce(int32_t)
{
    ++g_onceCalls;
    ++g_calls;
    return false;
}

bool countForever(int32_t slot)
{
    g_seenSlot[slot] = true;
    ++g_calls;
    return true;
}

class Tasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        App::clearQuit();
        g_calls = 0;
        g_onceCalls = 0;
        for (auto& seen : g_seenSlot)
            seen = false;
    }
    void TearDown() override
    {
        App::quit();
        App::joinTasks();
        App::clearQuit();
    }
};

TEST_F(Tasks, SixteenSlotsThenRefused)
{
    EXPECT_EQ(App::startTask(nullptr), -1);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(App::startTask(countForever), i);
    EXPECT_EQ(App::startTask(countForever), -1);
    EXPECT_EQ(App::startTask(countOnce), -1);
    // Each task is given its own slot: every one is called with it. (A count
    // of calls would not do: the first threads may call many times before the
    // last one starts.)
    const bool allSeen = waitUntil("every task to be called with its slot", [] {
        for (const auto& seen : g_seenSlot) {
            if (!seen)
                return false;
        }
        return true;
    });
    if (!allSeen) {
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(g_seenSlot[i]) << "slot " << i << " never called";
    }
}

TEST_F(Tasks, TaskThatStopsRunsOnceAndFreesItsSlot)
{
    EXPECT_EQ(App::startTask(countOnce), 0);
    for (int32_t i = 1; i < 16; ++i)
        ASSERT_EQ(App::startTask(countForever), i);
    // Slot 0 is the only one that can come free: about 50 ms after its one call.
    int32_t slot = -1;
    ASSERT_TRUE(waitUntil("a slot to come free", [&slot] { return (slot = App::startTask(countOnce)) != -1; }));
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(g_onceCalls, 1);
}

TEST_F(Tasks, JoinWaitsForTasksThatStop)
{
    ASSERT_EQ(App::startTask(countOnce), 0);
    App::joinTasks();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(App::startTask(countOnce), 0); // the slot was freed
}

TEST_F(Tasks, QuitStopsTasksAndNoneRunsAfterTheJoin)
{
    ASSERT_EQ(App::startTask(countForever), 0);
    ASSERT_TRUE(waitUntil("the task's first call", [] { return g_calls >= 1; }));
    App::quit();
    App::joinTasks();
    int calls = g_calls;
    Platform::sleepMs(2);
    EXPECT_EQ(g_calls, calls);
    // Started while quitting: never called, and the slot frees itself.
    ASSERT_EQ(App::startTask(countForever), 0);
    App::joinTasks();
    EXPECT_EQ(g_calls, calls);
    App::clearQuit();
    EXPECT_EQ(App::startTask(countOnce), 0);
}

} // namespace
