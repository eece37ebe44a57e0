// clock.cpp -- POSIX monotonic clocks behind the engine's counter and tick count.
#include "engine/platform/clock.h"

#include <atomic>
#include <ctime>

namespace Platform {

namespace {
std::atomic<bool> g_driven{false};
std::atomic<int64_t> g_drivenCounter{0};
// Driven tick count kept in microseconds so that advancing by odd amounts
// keeps the two clocks in step.
std::atomic<int64_t> g_drivenTickMicros{0};

int64_t monotonicMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
} // namespace

int64_t counterFrequency() { return 1000000; }

int64_t counter()
{
    if (g_driven.load(std::memory_order_relaxed))
        return g_drivenCounter.load(std::memory_order_relaxed);
    return monotonicMicros();
}

uint32_t tickCount()
{
    if (g_driven.load(std::memory_order_relaxed))
        return uint32_t(g_drivenTickMicros.load(std::memory_order_relaxed) / 1000);
    return uint32_t(monotonicMicros() / 1000);
}

void sleepMs(uint32_t ms)
{
    if (ms == 0)
        return;
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0) {
        // interrupted: sleep what is left
    }
}

void driveClock(bool on) { g_driven.store(on); }
bool clockDriven() { return g_driven.load(); }

void setDrivenClock(int64_t counterValue, uint32_t tickValue)
{
    g_drivenCounter.store(counterValue);
    g_drivenTickMicros.store(int64_t(tickValue) * 1000);
}

void advanceDrivenClock(int64_t micros)
{
    g_drivenCounter.fetch_add(micros);
    g_drivenTickMicros.fetch_add(micros);
}

} // namespace Platform
