// timer.h -- the engine's stopwatch: accumulates microseconds from the
// high-resolution counter, cross-checked against the millisecond tick count.
#pragma once
#include <cstdint>

class Timer {
public:
    Timer();

    // Accumulated microseconds, after adding the time since the last read.
    // An interval on which the two clocks disagree by more than 100 ms counts
    // as no time. Wraps modulo 2^32 (after about 71.6 minutes).
    uint32_t elapsedMicros();
    // elapsedMicros() in whole milliseconds, halves rounded up.
    uint32_t elapsedMs();
    // Count 0; the paused state is kept.
    void reset();
    // Count = micros; the paused state is kept.
    void set(uint32_t micros);
    bool isPaused() const { return paused_; }
    void pause();
    void resume();

    // The process-wide clock, created on first use.
    static Timer& global();
    static void globalReset();
    static void globalPause();
    static void globalResume();
    static uint32_t globalMs();

    // The engine's one rule for turning timer microseconds into milliseconds.
    static uint32_t microsToMs(uint32_t micros);

private:
    void rebase();

    uint32_t accumulated_ = 0;
    bool paused_ = false;
    int64_t baseCounter_ = 0;
    uint32_t baseTick_ = 0;
};
