// guess_limit.h -- how fast passwords may be guessed: after a few free wrong
// passwords a nickname, and after some more an address, waits a time that
// doubles with every further wrong one, so that an online guesser gets a
// handful of tries a minute. A try is counted when it is let through, before
// its password is checked, so that tries arriving at once pass one per wait.
// An address that gave a nickname's right password is its owner's for a
// while: strangers' wrong passwords do not hold it, only its own do. Shared
// by every worker thread.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct GuessRules {
    int freePerNickname = 5; // typing mistakes of the player
    int freePerAddress = 20; // several players may share an address
    std::chrono::milliseconds firstWait{1000};
    std::chrono::milliseconds longestWait{30000};
    // A count with no wrong password for this long is forgotten.
    std::chrono::milliseconds forgetAfter{15 * 60 * 1000};
    // How long an address stays its owner's after the nickname's right password.
    std::chrono::hours ownerFor{30 * 24};
    // The owner's addresses kept per nickname, the most recent ones.
    size_t ownerAddresses = 8;
};

class GuessLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // A password try let through (or not), and what is needed to take it back.
    struct Try {
        bool allowed = false;
        Clock::duration wait{}; // when not allowed: how long until a try may come
    private:
        friend class GuessLimiter;
        std::string nicknameKey;
        uint32_t address = 0;
        bool owner = false;           // counted on the owner's count, not the strangers'
        Clock::time_point at;         // when it was counted
        Clock::time_point addressLast; // the address's last wrong password before it
    };

    explicit GuessLimiter(GuessRules rules = GuessRules()) : rules_(rules) {}

    // How long a password for the nickname (its folded key) from the address
    // must still wait; zero when it may be tried now.
    Clock::duration wait(const std::string& nicknameKey, uint32_t address, Clock::time_point now);
    // Lets a password try through when neither the nickname nor the address
    // waits, and counts it as a wrong one at once, which may start a wait:
    // a try arriving before this one is checked waits its turn.
    Try begin(const std::string& nicknameKey, uint32_t address, Clock::time_point now);
    // The password of a try let through was right: the try is taken back, the
    // nickname's count starts again (the address's does not, or a guesser could
    // clear it with an account of its own), and the address becomes its owner's.
    // Only the owner's own count: an owner's login leaves the strangers' waiting.
    void right(const Try& attempt);
    // A new nickname claimed from the address: the address is its owner's.
    void claimed(const std::string& nicknameKey, uint32_t address, Clock::time_point now);

private:
    struct Count {
        int failures = 0;
        Clock::time_point last; // the last wrong password
    };
    struct Owner {
        uint32_t address = 0;
        Clock::time_point since; // the last right password from it
        Count count;             // its own wrong passwords
    };

    void count(Count& c, Clock::time_point now) const;
    Clock::duration left(const Count& c, int free, Clock::time_point now) const;
    // The owner's entry of the address for the nickname; null when it is none of the owner's.
    Owner* ownerOf(const std::string& nicknameKey, uint32_t address, Clock::time_point now);
    void own(const std::string& nicknameKey, uint32_t address, Clock::time_point now);
    // Drops the counts and owners forgotten by now, every so many events, so that the tables stay small.
    void sweep(Clock::time_point now);

    GuessRules rules_;
    std::mutex mutex_;
    std::unordered_map<std::string, Count> nicknames_; // strangers' wrong passwords
    std::unordered_map<uint32_t, Count> addresses_;
    std::unordered_map<std::string, std::vector<Owner>> owners_;
    size_t eventsSinceSweep_ = 0;
};
