// Test helpers for the sound suite: WAV files built in memory, a capture of
// the mixer's output, and the modules of module_builders.h.
#pragma once
#include "engine/platform/waveout.h"
#include "module_builders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace sound_test {

// A canonical 44-byte-header WAV around the given sample bytes.
inline std::vector<uint8_t> wavBytes(uint16_t channels, uint16_t bits, uint32_t rate,
                                     const std::vector<uint8_t>& samples, uint16_t tag = 1)
{
    std::vector<uint8_t> out;
    const uint16_t align = uint16_t(channels * bits / 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    putLe(out, uint32_t(36 + samples.size()), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(out, 16, 4);
    putLe(out, tag, 2);
    putLe(out, channels, 2);
    putLe(out, rate, 4);
    putLe(out, rate * align, 4);
    putLe(out, align, 2);
    putLe(out, bits, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    putLe(out, uint32_t(samples.size()), 4);
    out.insert(out.end(), samples.begin(), samples.end());
    return out;
}

// Signed 16-bit frames as little-endian bytes.
inline std::vector<uint8_t> bytesOf(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

// Stereo 16-bit frames numbering themselves: left = frame index, right = -index.
inline std::vector<uint8_t> rampSamples(int frames)
{
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) {
        s.push_back(int16_t(i));
        s.push_back(int16_t(-i));
    }
    return bytesOf(s);
}

// Mono 16-bit sine at the given frequency and amplitude.
inline std::vector<uint8_t> sineSamples(int frames, double hz, double amplitude, uint32_t rate)
{
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i)
        s.push_back(int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate))));
    return bytesOf(s);
}

// Pulls the mixer until `frames` sounding frames are collected, or nothing has
// come for `quietMs` (the feeding threads are given time to refill).
inline std::vector<int16_t> capture(uint32_t frames, int quietMs = 500, uint32_t chunk = 512)
{
    std::vector<int16_t> got;
    std::vector<int16_t> out(chunk * 2);
    auto lastSound = std::chrono::steady_clock::now();
    while (got.size() / 2 < frames) {
        const uint32_t want = std::min<uint32_t>(chunk, frames - uint32_t(got.size() / 2));
        const uint32_t n = Platform::waveOutMix(out.data(), want);
        got.insert(got.end(), out.begin(), out.begin() + 2 * n);
        if (n > 0) {
            lastSound = std::chrono::steady_clock::now();
        } else {
            if (std::chrono::steady_clock::now() - lastSound > std::chrono::milliseconds(quietMs))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return got;
}

// What the streams hold queued at the call, pulled without waiting for any
// feeding thread: a test that asserts silence makes the feeding step itself
// first, so no pause of the machine can hide sound that would come.
inline std::vector<int16_t> pullQueued(uint32_t maxFrames = 1u << 20, uint32_t chunk = 512)
{
    std::vector<int16_t> got;
    std::vector<int16_t> out(chunk * 2);
    while (got.size() / 2 < maxFrames) {
        const uint32_t n = Platform::waveOutMix(out.data(), std::min<uint32_t>(chunk, maxFrames - uint32_t(got.size() / 2)));
        if (n == 0)
            break;
        got.insert(got.end(), out.begin(), out.begin() + 2 * n);
    }
    return got;
}

// Waits for a condition another thread makes true, however long the machine
// makes that thread wait for its turn; ctest's time-out ends a wait that
// never would.
template <class Pred> bool waitFor(Pred pred)
{
    while (!pred())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

// Writes bytes to a file of this process in the temporary folder; its path.
inline std::string writeTempFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = ::testing::TempDir() + "/" + std::to_string(getpid()) + "_" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

inline int peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    int p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        p = std::max(p, std::abs(int(s[i])));
    return p;
}

// Frames the test module plays: 8 rows of 3 ticks of 2.5/125 s.
constexpr uint32_t kModuleFrames = 8 * 3 * 882;
// Frames of one row.
constexpr uint32_t kRowFrames = 3 * 882;

} // namespace sound_test
