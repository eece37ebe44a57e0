// driven_clock.h -- a clock that stands still until the test moves it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

class DrivenClock {
public:
    std::chrono::steady_clock::time_point now() const { return start_ + std::chrono::nanoseconds(passed_.load()); }
    void advance(std::chrono::milliseconds by) { passed_ += std::chrono::nanoseconds(by).count(); }

private:
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<int64_t> passed_{0};
};
