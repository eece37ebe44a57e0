// waveout.cpp -- wave-out streams and the mixer that joins them: each stream
// is decoded to stereo 16-bit and resampled to the mixer's rate on the way.
#include "engine/platform/waveout.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace Platform {

namespace {

struct Stream {
    WaveFormat format;
    WaveDoneCallback callback = nullptr;
    void* user = nullptr;
    std::deque<WaveBuffer*> queue;
    bool paused = false;
    uint32_t volume = 0xFFFFFFFFu;
    // Source frames taken from finished buffers, as stereo 16-bit pairs, not yet mixed.
    std::vector<int16_t> decoded;
    // Read position in decoded, in frames, 32.32 fixed point.
    uint64_t phase = 0;
    // Bytes of an incomplete frame left by the previous buffer.
    uint8_t carry[4] = {};
    uint32_t carryLength = 0;
};

struct Mixer {
    std::mutex lock;
    std::map<WaveOut, Stream> streams;
    WaveOut nextId = 1;
    std::vector<int32_t> sum;
};

// Never destroyed: the audio thread may still mix while the process exits.
Mixer& mixer()
{
    static Mixer* state = new Mixer;
    return *state;
}

Stream* find(Mixer& m, WaveOut id)
{
    auto it = m.streams.find(id);
    return it == m.streams.end() ? nullptr : &it->second;
}

// Runs f on the stream under the lock; nothing for an unknown handle.
template <class F> void withStream(WaveOut id, F f)
{
    Mixer& m = mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    if (Stream* s = find(m, id))
        f(*s);
}

void finish(WaveOut id, Stream& s, WaveBuffer* buffer)
{
    buffer->flags.store(WAVE_DONE, std::memory_order_release);
    if (s.callback)
        s.callback(id, buffer, s.user);
}

void resetStream(WaveOut id, Stream& s)
{
    while (!s.queue.empty()) {
        WaveBuffer* buffer = s.queue.front();
        s.queue.pop_front();
        finish(id, s, buffer);
    }
    s.decoded.clear();
    s.phase = 0;
    s.carryLength = 0;
}

// One source frame as a stereo pair of signed 16-bit samples.
void decodeFrame(Stream& s, const uint8_t* frame)
{
    int16_t left, right;
    if (s.format.bitsPerSample == 8) {
        left = int16_t((frame[0] - 128) * 256);
        right = s.format.channels == 2 ? int16_t((frame[1] - 128) * 256) : left;
    } else {
        left = int16_t(uint16_t(frame[0] | frame[1] << 8));
        right = s.format.channels == 2 ? int16_t(uint16_t(frame[2] | frame[3] << 8)) : left;
    }
    s.decoded.push_back(left);
    s.decoded.push_back(right);
}

// Decodes a buffer's bytes in whole frames; a split frame waits in the carry
// for the next buffer.
void feed(Stream& s, const uint8_t* data, uint32_t length)
{
    const uint32_t frame = s.format.blockAlign;
    if (s.carryLength > 0) {
        const uint32_t take = std::min(frame - s.carryLength, length);
        std::memcpy(s.carry + s.carryLength, data, take);
        s.carryLength += take;
        data += take;
        length -= take;
        if (s.carryLength < frame)
            return;
        decodeFrame(s, s.carry);
        s.carryLength = 0;
    }
    s.decoded.reserve(s.decoded.size() + size_t(length / frame) * 2);
    for (; length >= frame; data += frame, length -= frame)
        decodeFrame(s, data);
    s.carryLength = length;
    std::memcpy(s.carry, data, length);
}

// Resamples the stream into sum (linear interpolation between source frames),
// taking queued buffers as it needs them. Returns the frames produced.
uint32_t pull(WaveOut id, Stream& s, int32_t* sum, uint32_t frames)
{
    const uint64_t step = (uint64_t(s.format.samplesPerSec) << 32) / kMixRate;
    const int32_t volume[2] = {int32_t(s.volume & 0xFFFF), int32_t(s.volume >> 16)};
    uint32_t produced = 0;
    while (produced < frames) {
        const size_t k = size_t(s.phase >> 32);
        const int64_t fraction = int64_t(s.phase & 0xFFFFFFFFu);
        const size_t available = s.decoded.size() / 2;
        const bool needNext = fraction != 0;
        if (k + (needNext ? 1 : 0) >= available && !s.queue.empty()) {
            WaveBuffer* buffer = s.queue.front();
            s.queue.pop_front();
            if (buffer->data && buffer->length > 0)
                feed(s, buffer->data, buffer->length);
            finish(id, s, buffer);
            continue;
        }
        if (k >= available)
            break;
        // At the end of what is queued the last frame is held.
        const size_t next = k + 1 < available ? k + 1 : k;
        for (int c = 0; c < 2; ++c) {
            const int64_t a = s.decoded[2 * k + c];
            const int64_t b = s.decoded[2 * next + c];
            const int64_t value = a + (((b - a) * fraction) >> 32);
            sum[2 * produced + c] += int32_t(value * volume[c] / 0xFFFF);
        }
        ++produced;
        s.phase += step;
    }
    // Forget the source frames already passed.
    const size_t passed = std::min(size_t(s.phase >> 32), s.decoded.size() / 2);
    s.decoded.erase(s.decoded.begin(), s.decoded.begin() + std::ptrdiff_t(passed * 2));
    s.phase -= uint64_t(passed) << 32;
    return produced;
}

} // namespace

bool waveFormatPlayable(const WaveFormat& f)
{
    return f.formatTag == 1 && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) && f.samplesPerSec > 0 &&
           f.blockAlign == f.channels * f.bitsPerSample / 8;
}

WaveOut waveOutOpen(const WaveFormat& format, WaveDoneCallback callback, void* user)
{
    if (!waveFormatPlayable(format))
        return 0;
    Mixer& m = mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    const WaveOut id = m.nextId++;
    if (m.nextId == 0)
        m.nextId = 1;
    Stream& s = m.streams[id];
    s.format = format;
    s.callback = callback;
    s.user = user;
    return id;
}

void waveOutClose(WaveOut id)
{
    Mixer& m = mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Stream* s = find(m, id);
    if (!s)
        return;
    resetStream(id, *s);
    m.streams.erase(id);
}

bool waveOutWrite(WaveOut id, WaveBuffer* buffer)
{
    if (!buffer)
        return false;
    Mixer& m = mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    Stream* s = find(m, id);
    if (!s || (buffer->flags.load(std::memory_order_acquire) & WAVE_QUEUED))
        return false;
    buffer->flags.store(WAVE_QUEUED, std::memory_order_release);
    s->queue.push_back(buffer);
    return true;
}

void waveOutPause(WaveOut id)
{
    withStream(id, [](Stream& s) { s.paused = true; });
}

void waveOutRestart(WaveOut id)
{
    withStream(id, [](Stream& s) { s.paused = false; });
}

void waveOutReset(WaveOut id)
{
    withStream(id, [id](Stream& s) { resetStream(id, s); });
}

void waveOutSetVolume(WaveOut id, uint32_t volume)
{
    withStream(id, [volume](Stream& s) { s.volume = volume; });
}

uint32_t waveOutGetVolume(WaveOut id)
{
    uint32_t volume = 0;
    withStream(id, [&volume](Stream& s) { volume = s.volume; });
    return volume;
}

uint32_t waveOutCount()
{
    Mixer& m = mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    return uint32_t(m.streams.size());
}

uint32_t waveOutMix(int16_t* out, uint32_t frames)
{
    if (!out || frames == 0)
        return 0;
    Mixer& m = mixer();
    std::lock_guard<std::mutex> guard(m.lock);
    const size_t samples = size_t(frames) * kMixChannels;
    m.sum.assign(samples, 0);
    uint32_t sounding = 0;
    for (auto& [id, s] : m.streams) {
        if (!s.paused)
            sounding = std::max(sounding, pull(id, s, m.sum.data(), frames));
    }
    for (size_t i = 0; i < samples; ++i)
        out[i] = int16_t(std::clamp(m.sum[i], -32768, 32767));
    return sounding;
}

} // namespace Platform
