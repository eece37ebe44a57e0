// Test helpers for the sound suite: WAV files built in memory, a capture of
// the mixer's output, and the modules of module_builders.h.
#pragma once
#include "engine/platform/waveout.h"
#include "engine/sound/wav_player.h"
#include "module_builders.h"
#include "tests/wait_guard.h"

#include <gtest/gtest.h>
#include <mikmod.h>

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

// Whether nothing more comes to the mixer unless the test starts a sound:
// every WAV voice is paused (by the test, or by the streaming thread once its
// sound is all queued) and the music player is stopped (by its thread at the
// song's end, or by the test) or paused.
inline bool feedingDone()
{
    for (int v = 1; v <= kWavVoices; ++v) {
        const WavVoiceInfo info = WavPlayer::info(uint8_t(v));
        if (info.inUse && !info.paused)
            return false;
    }
    return Player_Paused();
}

// Pulls the mixer until `frames` sounding frames are collected, or until the
// feeding has ended and the mixer holds nothing more, however long the
// feeding threads take to refill; past the guard of the tests' waits the test
// fails by name, with what came.
inline std::vector<int16_t> capture(uint32_t frames)
{
    constexpr uint32_t chunk = 512;
    std::vector<int16_t> got;
    std::vector<int16_t> out(chunk * 2);
    const std::string what = std::to_string(frames) + " frames from the mixer, or the end of its feeding";
    const auto end = waitGuardEnd();
    while (got.size() / 2 < frames) {
        // Asked before the mix: once the feeding has ended, a mix without
        // sound means that none will come.
        const bool done = feedingDone();
        const uint32_t want = std::min<uint32_t>(chunk, frames - uint32_t(got.size() / 2));
        const uint32_t n = Platform::waveOutMix(out.data(), want);
        got.insert(got.end(), out.begin(), out.begin() + 2 * n);
        if (n == 0) {
            if (done || waitGuardPassed(end, what))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return got;
}

// Waits until the streaming thread has found the voice's sound all queued and
// paused it; false, with the test failed by name, past the guard.
inline bool waitPlayedOut(uint8_t voice)
{
    return waitUntil("voice " + std::to_string(voice) + " to play out",
                     [voice] { return WavPlayer::info(voice).paused == 1; });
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
