// Timer and the global clock on a driven clock.
#include "engine/core/timer.h"
#include "engine/platform/clock.h"

#include <gtest/gtest.h>

namespace {

class DrivenClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::driveClock(true);
        Platform::setDrivenClock(5'000'000, 5000);
    }
    void TearDown() override { Platform::driveClock(false); }
    static void advance(int64_t us) { Platform::advanceDrivenClock(us); }
};

TEST_F(DrivenClock, NewTimerReadsZero)
{
    Timer t;
    EXPECT_EQ(t.elapsedMicros(), 0u);
    EXPECT_EQ(t.elapsedMs(), 0u);
    advance(1234);
    EXPECT_EQ(t.elapsedMicros(), 1234u);
}

TEST_F(DrivenClock, AccumulatesAcrossReads)
{
    Timer t;
    for (int i = 0; i < 10; ++i) {
        advance(16'667);
        t.elapsedMicros();
    }
    EXPECT_EQ(t.elapsedMicros(), 166'670u);
    EXPECT_EQ(t.elapsedMs(), 167u);
}

TEST(TimerMs, RoundsHalvesUp)
{
    struct Case { uint32_t us, ms; } cases[] = {
        {0, 0}, {499, 0}, {500, 1}, {1499, 1}, {1500, 2}, {5000, 5}, {4294967295u, 4294967},
    };
    for (auto c : cases)
        EXPECT_EQ(Timer::microsToMs(c.us), c.ms) << c.us;
}

TEST_F(DrivenClock, SetThenReadMs)
{
    Timer t;
    t.set(5000);
    EXPECT_EQ(t.elapsedMs(), 5u);
    // The set re-bases: time before it is not added on top.
    advance(3000);
    t.set(5000);
    EXPECT_EQ(t.elapsedMs(), 5u);
}

TEST_F(DrivenClock, PauseFreezesAndResumeLeavesPauseOut)
{
    Timer t;
    advance(2000);
    t.pause();
    EXPECT_TRUE(t.isPaused());
    advance(1'000'000);
    EXPECT_EQ(t.elapsedMicros(), 2000u);
    EXPECT_EQ(t.elapsedMicros(), 2000u);
    t.pause(); // no effect on a paused timer
    advance(500);
    t.resume();
    EXPECT_FALSE(t.isPaused());
    advance(300);
    EXPECT_EQ(t.elapsedMicros(), 2300u);
    t.resume(); // no effect on a running timer
    EXPECT_EQ(t.elapsedMicros(), 2300u);
}

TEST_F(DrivenClock, ResetKeepsPausedState)
{
    Timer t;
    advance(7000);
    t.pause();
    t.reset();
    EXPECT_EQ(t.elapsedMicros(), 0u);
    EXPECT_TRUE(t.isPaused());
    t.set(42);
    advance(100);
    EXPECT_EQ(t.elapsedMicros(), 42u);
}

// The counter and the tick count must agree within 100 ms, or the interval is lost.
TEST_F(DrivenClock, DisagreeingClocksDropTheInterval)
{
    struct Case { int64_t counterUs; uint32_t tickMs; uint32_t expected; } cases[] = {
        {150'000, 0, 0},            // counter 150 ms ahead
        {0, 150, 0},                // tick 150 ms ahead (counter did not move)
        {200'000, 50, 0},           // 150 ms apart
        {100'000, 0, 100'000},      // exactly 100 ms apart: counted
        {0, 100, 0},                // counted, but the counter shows nothing
        {250'000, 150, 250'000},    // 100 ms apart the other way: counted
    };
    for (auto c : cases) {
        Platform::setDrivenClock(1'000'000, 1000);
        Timer t;
        Platform::setDrivenClock(1'000'000 + c.counterUs, 1000 + c.tickMs);
        EXPECT_EQ(t.elapsedMicros(), c.expected) << c.counterUs << " / " << c.tickMs;
    }
}

TEST_F(DrivenClock, TickWrapIsHarmless)
{
    Platform::setDrivenClock(1'000'000, 0xFFFFFFF0u);
    Timer t;
    Platform::setDrivenClock(1'000'000 + 40'000, 0xFFFFFFF0u + 40); // tick wraps
    EXPECT_EQ(t.elapsedMicros(), 40'000u);
}

TEST_F(DrivenClock, CountWrapsModulo32Bits)
{
    Timer t;
    t.set(4294967295u);
    advance(3);
    EXPECT_EQ(t.elapsedMicros(), 2u);
    EXPECT_EQ(t.elapsedMs(), 0u);
}

TEST_F(DrivenClock, GlobalClock)
{
    Timer::globalReset();
    advance(2500);
    EXPECT_EQ(Timer::globalMs(), 3u);
    Timer::globalPause();
    advance(10'000);
    EXPECT_EQ(Timer::globalMs(), 3u);
    Timer::globalResume();
    advance(1000);
    EXPECT_EQ(Timer::globalMs(), 4u);
}

// On the real clocks the timer counts the monotonic counter's time between
// its start and its read: no less than the counter shows from just after the
// start to just before the read, no more than from just before the start to
// just after the read, however long the machine took to run the test. Only a
// start or a read itself held up past the timer's 100 ms allowance between
// its two clocks may make it throw the interval away, as its rule says.
TEST(RealClock, TimerCountsTheCounterBetweenItsStartAndItsRead)
{
    ASSERT_FALSE(Platform::clockDriven());
    ASSERT_EQ(Platform::counterFrequency(), 1'000'000) << "the counter counts microseconds";
    const int64_t beforeStart = Platform::counter();
    Timer t;
    const int64_t afterStart = Platform::counter();
    Platform::sleepMs(3);
    const int64_t beforeRead = Platform::counter();
    const int64_t us = t.elapsedMicros();
    const int64_t afterRead = Platform::counter();

    EXPECT_GE(beforeRead - afterStart, 3000) << "the sleep lasts its time";
    const bool counted = us >= beforeRead - afterStart && us <= afterRead - beforeStart;
    const bool heldUp = afterStart - beforeStart > 90'000 || afterRead - beforeRead > 90'000;
    EXPECT_TRUE(counted || (heldUp && us == 0))
        << us << " us; the counter showed " << beforeRead - afterStart << " to " << afterRead - beforeStart;
}

} // namespace
