// guess_limit.cpp -- the wrong-password counts per nickname and per address.
#include "service/guess_limit.h"

#include <algorithm>

namespace {
// Counts are swept of forgotten entries after this many wrong passwords.
constexpr size_t kPruneEvery = 1024;
} // namespace

GuessLimiter::Clock::duration GuessLimiter::left(const Count& c, Clock::time_point now) const
{
    return c.until > now ? c.until - now : Clock::duration::zero();
}

GuessLimiter::Clock::duration GuessLimiter::wait(const std::string& nicknameKey, uint32_t address,
                                                 Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Clock::duration longest = Clock::duration::zero();
    auto nickname = nicknames_.find(nicknameKey);
    if (nickname != nicknames_.end())
        longest = left(nickname->second, now);
    auto peer = addresses_.find(address);
    if (peer != addresses_.end())
        longest = std::max(longest, left(peer->second, now));
    return longest;
}

void GuessLimiter::count(Count& c, int free, Clock::time_point now) const
{
    if (c.failures > 0 && now - c.last >= rules_.forgetAfter)
        c = Count();
    ++c.failures;
    c.last = now;
    int beyond = c.failures - free;
    if (beyond <= 0)
        return;
    // 1, 2, 4, ... times the first wait, up to the longest.
    auto wait = rules_.firstWait;
    for (int i = 1; i < beyond && wait < rules_.longestWait; ++i)
        wait *= 2;
    c.until = now + std::min(wait, rules_.longestWait);
}

void GuessLimiter::failed(const std::string& nicknameKey, uint32_t address, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    count(nicknames_[nicknameKey], rules_.freePerNickname, now);
    count(addresses_[address], rules_.freePerAddress, now);
    if (++failuresSincePrune_ >= kPruneEvery)
        prune(now);
}

void GuessLimiter::succeeded(const std::string& nicknameKey)
{
    std::lock_guard<std::mutex> lock(mutex_);
    nicknames_.erase(nicknameKey);
}

void GuessLimiter::prune(Clock::time_point now)
{
    failuresSincePrune_ = 0;
    auto forgotten = [&](const auto& entry) {
        return now - entry.second.last >= rules_.forgetAfter && entry.second.until <= now;
    };
    std::erase_if(nicknames_, forgotten);
    std::erase_if(addresses_, forgotten);
}
