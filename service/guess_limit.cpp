// guess_limit.cpp -- the wrong-password counts per nickname (strangers' and
// each owner address's own) and per address, and the owners' addresses.
#include "service/guess_limit.h"

#include <algorithm>

namespace {
// The tables are swept of forgotten entries after this many tries and logins.
constexpr size_t kSweepEvery = 1024;
} // namespace

// Gets the remaining wait by doubling firstWait once per failure past the free ones, from the last
// wrong password. With the defaults and free 5, 8 failures give beyond 3 and a wait of 4000 ms.
// The loop stops doubling once longestWait is reached, and min caps it, so 1, 2, 4, 8, 16, 32 s
// becomes 30 s.
GuessLimiter::Clock::duration GuessLimiter::left(const Count& c, int free, Clock::time_point now) const
{
    int beyond = c.failures - free;
    if (beyond <= 0)
        return Clock::duration::zero();
    // 1, 2, 4, ... times the first wait after the last wrong password, up to the longest.
    auto wait = rules_.firstWait;
    for (int i = 1; i < beyond && wait < rules_.longestWait; ++i)
        wait *= 2;
    Clock::time_point until = c.last + std::min(wait, rules_.longestWait);
    return until > now ? until - now : Clock::duration::zero();
}

void GuessLimiter::count(Count& c, Clock::time_point now) const
{
    // A count idle for forgetAfter starts again from zero before this failure is added, so an old
    // burst does not lengthen a new wait.
    if (c.failures > 0 && now - c.last >= rules_.forgetAfter)
        c = Count();
    ++c.failures;
    c.last = now;
}

GuessLimiter::Owner* GuessLimiter::ownerOf(const std::string& nicknameKey, uint32_t address, Clock::time_point now)
{
    auto found = owners_.find(nicknameKey);
    if (found == owners_.end())
        return nullptr;
    // An owner entry older than ownerFor counts as none here, though it stays stored until own()
    // replaces it or sweep() removes it.
    for (Owner& owner : found->second)
        if (owner.address == address && now - owner.since < rules_.ownerFor)
            return &owner;
    return nullptr;
}

void GuessLimiter::own(const std::string& nicknameKey, uint32_t address, Clock::time_point now)
{
    std::vector<Owner>& owners = owners_[nicknameKey];
    auto same = std::find_if(owners.begin(), owners.end(), [&](const Owner& o) { return o.address == address; });
    // When the address is new and the list is full, the entry with the oldest since is replaced.
    if (same == owners.end() && owners.size() >= rules_.ownerAddresses)
        same = std::min_element(owners.begin(), owners.end(),
                                [](const Owner& a, const Owner& b) { return a.since < b.since; });
    if (same == owners.end()) {
        owners.push_back(Owner{address, now, Count()});
    } else if (same->address != address || now - same->since >= rules_.ownerFor) {
        *same = Owner{address, now, Count()}; // the oldest, or one forgotten, makes room
    } else {
        same->since = now;
    }
    sweep(now);
}

GuessLimiter::Clock::duration GuessLimiter::wait(const std::string& nicknameKey, uint32_t address,
                                                 Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Clock::duration longest = Clock::duration::zero();
    // Only checks: find() creates no entries. The owner's count takes the place of the strangers'
    // count, and the address's wait applies either way.
    if (const Owner* owner = ownerOf(nicknameKey, address, now)) {
        longest = left(owner->count, rules_.freePerNickname, now);
    } else {
        auto nickname = nicknames_.find(nicknameKey);
        if (nickname != nicknames_.end())
            longest = left(nickname->second, rules_.freePerNickname, now);
    }
    auto peer = addresses_.find(address);
    if (peer != addresses_.end())
        longest = std::max(longest, left(peer->second, rules_.freePerAddress, now));
    return longest;
}

GuessLimiter::Try GuessLimiter::begin(const std::string& nicknameKey, uint32_t address, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Try attempt;
    attempt.nicknameKey = nicknameKey;
    attempt.address = address;
    attempt.at = now;
    Owner* owner = ownerOf(nicknameKey, address, now);
    // operator[] creates the counts on a first try, and sweep() clears them later. Counting before
    // the password is checked means a concurrent try sees this failure.
    Count& nickname = owner != nullptr ? owner->count : nicknames_[nicknameKey];
    Count& peer = addresses_[address];
    attempt.wait = std::max(left(nickname, rules_.freePerNickname, now), left(peer, rules_.freePerAddress, now));
    if (attempt.wait > Clock::duration::zero())
        return attempt;
    attempt.allowed = true;
    attempt.owner = owner != nullptr;
    // Saved so that right() can restore the address's last time if nothing newer came.
    attempt.addressLast = peer.last;
    count(nickname, now);
    count(peer, now);
    sweep(now);
    return attempt;
}

void GuessLimiter::right(const Try& attempt)
{
    if (!attempt.allowed)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto peer = addresses_.find(attempt.address);
    if (peer != addresses_.end()) {
        Count& c = peer->second;
        c.failures = std::max(0, c.failures - 1);
        // If another failure came after this try, c.last is newer and is kept.
        if (c.last == attempt.at)
            c.last = attempt.addressLast; // no wrong password came since
        if (c.failures == 0)
            addresses_.erase(peer);
    }
    if (!attempt.owner)
        nicknames_.erase(attempt.nicknameKey);
    else if (Owner* owner = ownerOf(attempt.nicknameKey, attempt.address, attempt.at))
        owner->count = Count();
    own(attempt.nicknameKey, attempt.address, attempt.at);
}

void GuessLimiter::claimed(const std::string& nicknameKey, uint32_t address, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(mutex_);
    own(nicknameKey, address, now);
}

void GuessLimiter::sweep(Clock::time_point now)
{
    // Runs once per kSweepEvery calls; between sweeps, count() already resets stale counts lazily.
    if (++eventsSinceSweep_ < kSweepEvery)
        return;
    eventsSinceSweep_ = 0;
    // A count is forgotten long after its longest wait has passed.
    auto forgotten = [&](const auto& entry) { return now - entry.second.last >= rules_.forgetAfter; };
    std::erase_if(nicknames_, forgotten);
    std::erase_if(addresses_, forgotten);
    for (auto entry = owners_.begin(); entry != owners_.end();) {
        std::erase_if(entry->second, [&](const Owner& o) { return now - o.since >= rules_.ownerFor; });
        // A nickname left with no owners is removed, so owners_ does not keep empty lists.
        entry = entry->second.empty() ? owners_.erase(entry) : std::next(entry);
    }
}
