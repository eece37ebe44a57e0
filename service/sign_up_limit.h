// sign_up_limit.h -- how many new nicknames an address may claim: a few at
// once (several players may share an address), then one now and then, since
// each claim costs a password hash and a synced write. Shared by every
// worker thread.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

struct SignUpRules {
    int atOnce = 20;                        // claims an address may make in a row
    std::chrono::milliseconds every{180000}; // then one more each this long
};

class SignUpLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit SignUpLimiter(SignUpRules rules = SignUpRules()) : rules_(rules) {}

    // How long until the address may claim a nickname; zero when it may now.
    Clock::duration wait(uint32_t address, Clock::time_point now);
    // Takes one of the address's claims; false when it has none left now.
    bool take(uint32_t address, Clock::time_point now);
    // Gives back a claim taken but not made (the write failed, or the nickname was taken meanwhile).
    void giveBack(uint32_t address);

private:
    Clock::duration waitLocked(uint32_t address, Clock::time_point now) const;

    SignUpRules rules_;
    std::mutex mutex_;
    // Per address, the time by which all its claims are back; an address
    // whose claims are all back is not kept.
    std::unordered_map<uint32_t, Clock::time_point> whole_;
    size_t takenSinceSweep_ = 0;
};
