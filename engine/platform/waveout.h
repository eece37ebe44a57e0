// waveout.h -- the engine's wave-out device: open streams of PCM buffers, each
// with its own format, all mixed into one output (44,100 Hz, stereo, signed
// 16-bit) that a single audio device plays, or that tests pull directly.
#pragma once
#include <atomic>
#include <cstdint>

namespace Platform {

// The mixer's output: interleaved left/right signed 16-bit frames.
constexpr uint32_t kMixRate = 44100;
constexpr uint32_t kMixChannels = 2;

// A stream's sample format, laid out like the desktop system's wave format.
struct WaveFormat {
    uint16_t formatTag = 1;     // 1: PCM, the only format played
    uint16_t channels = 0;      // 1 or 2
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;    // channels * bitsPerSample / 8
    uint16_t bitsPerSample = 0; // 8 (unsigned) or 16 (signed, little-endian)
    uint16_t extraSize = 0;
};

// Buffer flags: done once the stream has taken all its bytes (or on a reset),
// queued while it waits in a stream's queue.
enum : uint32_t { WAVE_DONE = 1, WAVE_QUEUED = 2 };

// One buffer handed to a stream. The caller owns it and its bytes, and leaves
// both alone from the write until the done flag is set.
struct WaveBuffer {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    std::atomic<uint32_t> flags{0};
};

// A stream handle; 0 is no stream.
using WaveOut = uint32_t;
// Told of every finished buffer, after its done flag is set. It runs on the
// mixing thread, or inside waveOutReset/waveOutClose, with the layer's lock
// held: it must not call the functions below, only set flags and wake threads.
using WaveDoneCallback = void (*)(WaveOut stream, WaveBuffer* buffer, void* user);

// True for PCM, 8 or 16 bits, 1 or 2 channels, a rate and a matching block alignment.
bool waveFormatPlayable(const WaveFormat& format);
// Opens a running stream with full volume; 0 when the format is not playable.
WaveOut waveOutOpen(const WaveFormat& format, WaveDoneCallback callback, void* user);
// Resets the stream (reporting its pending buffers) and closes it; nothing for an unknown handle.
void waveOutClose(WaveOut stream);
// Queues a buffer (clearing its done flag); false for an unknown stream or a buffer already queued.
bool waveOutWrite(WaveOut stream, WaveBuffer* buffer);
// Stops taking samples from the stream; its queue waits. Nothing for an unknown handle.
void waveOutPause(WaveOut stream);
// Takes samples from a paused stream again. Nothing for an unknown handle.
void waveOutRestart(WaveOut stream);
// Drops what the stream holds: every queued buffer is marked done and reported. Paused stays paused.
void waveOutReset(WaveOut stream);
// Volume: left channel in the low 16 bits, right in the high; 0xFFFF is unchanged.
void waveOutSetVolume(WaveOut stream, uint32_t volume);
// The stream's volume; 0 for an unknown handle.
uint32_t waveOutGetVolume(WaveOut stream);
// Number of open streams.
uint32_t waveOutCount();

// Mixes the next frames of every running stream into out (frames * 2 samples,
// clipped). Returns how many leading frames carry queued sound; the rest is silence.
uint32_t waveOutMix(int16_t* out, uint32_t frames);

// Opens the one audio device, which then plays waveOutMix; true when open (also when it already was).
bool audioDeviceOpen();
// Closes the audio device; nothing when it is not open.
void audioDeviceClose();
// True while the audio device is open.
bool audioDeviceIsOpen();

} // namespace Platform
