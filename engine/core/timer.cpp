// timer.cpp -- accumulating stopwatch and the global clock.
#include "engine/core/timer.h"

#include "engine/platform/clock.h"

#include <cmath>

namespace {
// Read once, by the first timer or the first use of the global clock.
int64_t frequency()
{
    static const int64_t f = Platform::counterFrequency();
    return f;
}
} // namespace

Timer::Timer()
{
    frequency();
    rebase();
}

void Timer::rebase()
{
    baseCounter_ = Platform::counter();
    baseTick_ = Platform::tickCount();
}

uint32_t Timer::elapsedMicros()
{
    if (paused_)
        return accumulated_;
    const int64_t f = frequency();
    int64_t d = Platform::counter() - baseCounter_;
    int32_t counterMs = int32_t(d * 1000 / f);
    uint32_t tickMs = Platform::tickCount() - baseTick_;
    // The two clocks must tell the same story; an interval on which they
    // disagree (a jump of either) is thrown away.
    int32_t disagreement = int32_t(uint32_t(counterMs) - tickMs);
    if (disagreement > 100 || disagreement < -100)
        d = 0;
    accumulated_ += uint32_t(int32_t(d * 1000000 / f));
    rebase();
    return accumulated_;
}

uint32_t Timer::microsToMs(uint32_t micros)
{
    return uint32_t(std::floor(double(micros) * double(0.001f) + 0.5));
}

uint32_t Timer::elapsedMs() { return microsToMs(elapsedMicros()); }

void Timer::reset()
{
    accumulated_ = 0;
    rebase();
}

void Timer::set(uint32_t micros)
{
    accumulated_ = micros;
    rebase();
}

void Timer::pause()
{
    if (paused_)
        return;
    accumulated_ = elapsedMicros();
    paused_ = true;
}

void Timer::resume()
{
    if (!paused_)
        return;
    rebase();
    paused_ = false;
}

Timer& Timer::global()
{
    static Timer clock;
    return clock;
}

void Timer::globalReset() { global().reset(); }
void Timer::globalPause() { global().pause(); }
void Timer::globalResume() { global().resume(); }
uint32_t Timer::globalMs() { return global().elapsedMs(); }
