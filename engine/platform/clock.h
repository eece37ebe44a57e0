// clock.h -- monotonic time for the engine: a high-resolution counter, a
// millisecond tick count and a sleep, with a driven mode for tests.
#pragma once
#include <cstdint>

namespace Platform {

// Counts of the high-resolution counter per second (microsecond resolution).
int64_t counterFrequency();
// The high-resolution counter: monotonic, never wraps in practice.
int64_t counter();
// Milliseconds on the coarse tick count; wraps modulo 2^32 like the original.
uint32_t tickCount();
// Blocks the calling thread; nothing happens for 0.
void sleepMs(uint32_t ms);

// Driven clock: while on, counter() and tickCount() return the values set
// here instead of the real clocks, so timing rules are tested without sleeping.
// The two are set separately so a test can make them disagree.
void driveClock(bool on);
bool clockDriven();
void setDrivenClock(int64_t counterValue, uint32_t tickValue);
// Moves both driven clocks forward together by the given microseconds.
void advanceDrivenClock(int64_t micros);

} // namespace Platform
