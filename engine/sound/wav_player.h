// wav_player.h -- WAV sound effects: 64 voices, each streaming its samples to
// a wave-out stream through eight buffers that a streaming thread refills.
#pragma once
#include "engine/platform/waveout.h"

#include <atomic>
#include <cstdint>
#include <memory>

constexpr int kWavVoices = 64;
constexpr int kWavBuffers = 8;
constexpr uint32_t kWavBufferSize = 8000;
// Passed as a generation: whatever sound the voice holds now.
constexpr uint32_t kAnyGeneration = 0;

// One voice. Every field but bufferDone (set by the stream's done callback)
// and the header flags (set by the mixer) is guarded by the player's lock.
struct WavVoice {
    Platform::WaveOut device = 0;
    Platform::WaveFormat format;
    std::unique_ptr<uint8_t[]> samples;
    uint32_t position = 0;
    uint32_t size = 0;
    Platform::WaveBuffer headers[kWavBuffers];
    uint8_t buffers[kWavBuffers][kWavBufferSize];
    uint32_t paused = 1;
    uint32_t inUse = 0;
    uint32_t loop = 0;
    // Counts the sounds the voice has been given (never kAnyGeneration), so
    // that a holder of an older sound cannot reach the one it holds now.
    uint32_t generation = kAnyGeneration;
    std::atomic<uint32_t> bufferDone{0};
};

// A copy of a voice's state, taken under the player's lock.
struct WavVoiceInfo {
    Platform::WaveOut device = 0;
    uint32_t position = 0;
    uint32_t size = 0;
    uint32_t paused = 1;
    uint32_t inUse = 0;
    uint32_t loop = 0;
    uint32_t generation = kAnyGeneration;
    uint32_t lengths[kWavBuffers] = {};
    uint32_t queued = 0; // buffers waiting in the stream
};

// Voice numbers run from 1 to 64; every operation ignores other numbers and
// voices that hold no sound. When all 64 are busy, an open takes voice 1 from
// the sound it held: the operations take the generation the open gave, and
// act only while the voice still holds that sound (kAnyGeneration: any sound).
class WavPlayer {
public:
    // Starts the streaming thread once; nothing while started.
    static void init();
    // Stops the thread and closes every voice; nothing unless started.
    static void shutdown();
    // True between init and shutdown.
    static bool initialised();

    // Opens a canonical 44-byte-header PCM WAV held in memory; the voice
    // number, paused with its first buffers queued, or 0 on failure. The
    // sound's generation goes to generation when it is given.
    static uint8_t openFromMemory(const uint8_t* data, uint32_t length, uint32_t* generation = nullptr);
    // Reads a whole WAV file and opens it; the voice number or 0.
    static uint8_t openFile(const char* path);
    // Stops the voice and frees it.
    static void close(uint8_t voice, uint32_t generation = kAnyGeneration);
    static void pause(uint8_t voice, uint32_t generation = kAnyGeneration);
    // Plays a paused voice; one that has played out starts again from the start.
    static void resume(uint8_t voice, uint32_t generation = kAnyGeneration);
    // Back to the start; buffers already queued play on.
    static void rewind(uint8_t voice, uint32_t generation = kAnyGeneration);
    // Pause, then rewind.
    static void stop(uint8_t voice, uint32_t generation = kAnyGeneration);
    static void setLoop(uint8_t voice, int loop, uint32_t generation = kAnyGeneration);
    // 0 to 255 (taken modulo 256), the same on both channels.
    static void setVolume(uint8_t voice, uint32_t volume, uint32_t generation = kAnyGeneration);
    // 1 while the voice holds a sound (of that generation, when one is given), else 0.
    static int isValid(uint8_t voice, uint32_t generation = kAnyGeneration);
    // A snapshot of the voice; all zero (paused) for a number outside 1 to 64.
    static WavVoiceInfo info(uint8_t voice);

    // The player's own steps, called with its lock held:
    // fills buffer i from the voice's next samples (wrapping when looping),
    static void refill(WavVoice* voice, int i);
    // and sets up, fills and queues all eight buffers from the voice's position.
    static void queueAll(WavVoice* voice);
};
