// sign_up_limit.cpp -- the claims of each address, kept as the time by which
// they are all back: each claim pushes it one interval further, and a claim
// may be made while it lies less than the whole allowance ahead.
#include "service/sign_up_limit.h"

#include <algorithm>

namespace {
// The table is swept of addresses whose claims are all back after this many claims.
constexpr size_t kSweepEvery = 1024;
} // namespace

SignUpLimiter::Clock::duration SignUpLimiter::waitLocked(uint32_t address, Clock::time_point now) const
{
    auto found = whole_.find(address);
    if (found == whole_.end())
        return Clock::duration::zero();
    // Free when at most atOnce - 1 intervals of claims are still to come back.
    Clock::time_point freeFrom = found->second - rules_.every * (rules_.atOnce - 1);
    return freeFrom > now ? freeFrom - now : Clock::duration::zero();
}

SignUpLimiter::Clock::duration SignUpLimiter::wait(uint32_t address, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return waitLocked(address, now);
}

bool SignUpLimiter::take(uint32_t address, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (rules_.atOnce <= 0 || waitLocked(address, now) > Clock::duration::zero())
        return false;
    auto entry = whole_.try_emplace(address, now).first;
    entry->second = std::max(entry->second, now) + rules_.every;
    if (++takenSinceSweep_ >= kSweepEvery) {
        takenSinceSweep_ = 0;
        std::erase_if(whole_, [&](const auto& e) { return e.second <= now; });
    }
    return true;
}

void SignUpLimiter::giveBack(uint32_t address)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = whole_.find(address);
    if (found != whole_.end())
        found->second -= rules_.every;
}
