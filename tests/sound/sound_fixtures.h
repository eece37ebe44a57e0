// Test helpers for the sound suite: WAV files and a small ProTracker module
// built in memory, and a capture of the mixer's output.
#pragma once
#include "engine/platform/waveout.h"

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

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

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

// Waits (bounded, 2 s) for a condition another thread makes true.
template <class Pred> bool waitFor(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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

// A four-channel ProTracker "M.K." module of one 8-row pattern at speed 3:
// a looping square-wave note on rows 0 and 1, cut on row 2, silence after,
// and a pattern break on row 7 that ends the song.
inline std::vector<uint8_t> protrackerModule()
{
    constexpr int kSampleWords = 32;
    std::vector<uint8_t> m(20, 0);
    std::memcpy(m.data(), "engine test", 11);
    for (int i = 0; i < 31; ++i) {
        std::vector<uint8_t> header(30, 0);
        if (i == 0) {
            std::memcpy(header.data(), "square", 6);
            header[22] = 0;
            header[23] = kSampleWords; // length in words, big-endian
            header[25] = 64;           // volume
            header[29] = kSampleWords; // loop the whole sample
        }
        m.insert(m.end(), header.begin(), header.end());
    }
    m.push_back(1);   // song length: one position
    m.push_back(127); // restart byte
    std::vector<uint8_t> orders(128, 0);
    m.insert(m.end(), orders.begin(), orders.end());
    m.insert(m.end(), {'M', '.', 'K', '.'});

    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    auto cell = [&](int row, int channel, int sample, int period, int effect, int param) {
        uint8_t* c = &pattern[size_t((row * 4 + channel) * 4)];
        c[0] = uint8_t((sample & 0xF0) | (period >> 8));
        c[1] = uint8_t(period & 0xFF);
        c[2] = uint8_t((sample & 0x0F) << 4 | effect);
        c[3] = uint8_t(param);
    };
    cell(0, 0, 1, 428, 0xF, 3);  // C-2, speed 3
    cell(0, 3, 1, 428, 0, 0);
    cell(2, 0, 0, 0, 0xC, 0);    // volume 0
    cell(2, 3, 0, 0, 0xC, 0);
    cell(7, 0, 0, 0, 0xD, 0);    // pattern break: the song ends
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < kSampleWords * 2; ++i)
        m.push_back(uint8_t(i < kSampleWords ? 100 : -100));
    return m;
}

// Frames the test module plays: 8 rows of 3 ticks of 2.5/125 s.
constexpr uint32_t kModuleFrames = 8 * 3 * 882;
// Frames of one row.
constexpr uint32_t kRowFrames = 3 * 882;

} // namespace sound_test
