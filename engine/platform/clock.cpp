// clock.cpp -- the engine's counter and tick count over the system clock, and
// the driven clock that tests set by hand.
#include "engine/platform/clock.h"

#include "engine/platform/backend.h"

#include <atomic>

namespace Platform {

namespace {
std::atomic<bool> g_driven{false};
std::atomic<int64_t> g_drivenCounter{0};
// Driven tick count kept in microseconds so that advancing by odd amounts
// keeps the two clocks in step.
std::atomic<int64_t> g_drivenTickMicros{0};
} // namespace

int64_t counterFrequency() { return 1000000; }

int64_t counter()
{
    if (g_driven.load(std::memory_order_relaxed))
        return g_drivenCounter.load(std::memory_order_relaxed);
    return systemMicros();
}

uint32_t tickCount()
{
    if (g_driven.load(std::memory_order_relaxed))
        return uint32_t(g_drivenTickMicros.load(std::memory_order_relaxed) / 1000);
    return uint32_t(systemMicros() / 1000);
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
