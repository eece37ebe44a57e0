// guess_limit.h -- how fast passwords may be guessed: after a few free wrong
// passwords a nickname, and after some more an address, waits a time that
// doubles with every further wrong one, so that an online guesser gets a
// handful of tries a minute. Shared by every worker thread.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

struct GuessRules {
    int freePerNickname = 5; // typing mistakes of the player
    int freePerAddress = 20; // several players may share an address
    std::chrono::milliseconds firstWait{1000};
    std::chrono::milliseconds longestWait{30000};
    // A count with no wrong password for this long is forgotten.
    std::chrono::milliseconds forgetAfter{15 * 60 * 1000};
};

class GuessLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit GuessLimiter(GuessRules rules = GuessRules()) : rules_(rules) {}

    // How long the nickname (its folded key) or the address must still wait
    // before a password may be tried; zero when it may be tried now.
    Clock::duration wait(const std::string& nicknameKey, uint32_t address, Clock::time_point now);
    // Counts a wrong password, which may start a wait.
    void failed(const std::string& nicknameKey, uint32_t address, Clock::time_point now);
    // The right password: the nickname's count starts again (the address's does not,
    // or a guesser could clear it with an account of its own).
    void succeeded(const std::string& nicknameKey);

private:
    struct Count {
        int failures = 0;
        Clock::time_point until; // no try before this
        Clock::time_point last;  // the last wrong password
    };

    void count(Count& c, int free, Clock::time_point now) const;
    Clock::duration left(const Count& c, Clock::time_point now) const;
    // Drops the counts forgotten by now, so that the tables stay small.
    void prune(Clock::time_point now);

    GuessRules rules_;
    std::mutex mutex_;
    std::unordered_map<std::string, Count> nicknames_;
    std::unordered_map<uint32_t, Count> addresses_;
    size_t failuresSincePrune_ = 0;
};
