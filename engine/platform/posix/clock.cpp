// clock.cpp -- the system clock behind the counter and tick count, and sleep, on POSIX.
#include "engine/platform/backend.h"
#include "engine/platform/clock.h"

#include <ctime>

namespace Platform {

int64_t systemMicros()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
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

} // namespace Platform
