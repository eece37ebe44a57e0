// wav_player.cpp -- the WAV voices, the canonical header reader and the
// streaming thread. One lock guards the voice table, so a close on the main
// thread never meets a refill of the same voice.
#include "engine/sound/wav_player.h"

#include "engine/core/files.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace {

constexpr uint32_t kHeaderSize = 44;

// An auto-reset event: one wait consumes one or more sets.
struct Event {
    std::mutex lock;
    std::condition_variable wake;
    bool signalled = false;

    void set()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            signalled = true;
        }
        wake.notify_one();
    }
    void wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        wake.wait(guard, [this] { return signalled; });
        signalled = false;
    }
};

struct PlayerState {
    std::mutex lock; // guards voices, initialised, quit and thread
    WavVoice voices[kWavVoices];
    Event event;
    std::thread thread;
    bool initialised = false;
    std::atomic<bool> quit{false};
};

// Never destroyed: the streaming thread may outlive main.
PlayerState& state()
{
    static PlayerState* s = new PlayerState;
    return *s;
}

// The voice while it holds a sound of that generation (any, for kAnyGeneration).
WavVoice* voiceFor(PlayerState& s, uint8_t voice, uint32_t generation)
{
    if (voice < 1 || voice > kWavVoices || !s.voices[voice - 1].inUse)
        return nullptr;
    WavVoice& v = s.voices[voice - 1];
    if (generation != kAnyGeneration && generation != v.generation)
        return nullptr;
    return &v;
}

bool tagAt(const uint8_t* data, uint32_t offset, const char* tag)
{
    return std::memcmp(data + offset, tag, 4) == 0;
}

uint32_t le32(const uint8_t* p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Told by the stream of each played buffer: flags the voice and wakes the thread.
void waveOutCallback(Platform::WaveOut, Platform::WaveBuffer*, void* instance)
{
    if (!instance)
        return;
    static_cast<WavVoice*>(instance)->bufferDone.store(1);
    state().event.set();
}

// Releases the voice's stream and samples; the caller holds the lock.
void closeVoice(WavVoice& v)
{
    if (v.device) {
        Platform::waveOutReset(v.device);
        Platform::waveOutClose(v.device);
    }
    v.samples.reset();
    v.device = 0;
    v.inUse = 0;
    v.paused = 1;
    v.loop = 0;
    v.position = 0;
    v.size = 0;
}

bool anyQueued(const WavVoice& v)
{
    for (const auto& h : v.headers)
        if (h.flags.load(std::memory_order_acquire) & Platform::WAVE_QUEUED)
            return true;
    return false;
}

// Refills the played buffers of every running voice; a voice whose data is all
// queued (or empty) is marked finished instead.
void serviceVoices(PlayerState& s)
{
    std::lock_guard<std::mutex> guard(s.lock);
    for (WavVoice& v : s.voices) {
        if (!v.inUse || v.paused || !v.bufferDone.load())
            continue;
        v.bufferDone.store(0);
        if (v.size > 0 && (v.position < v.size || v.loop)) {
            for (int i = 0; i < kWavBuffers; ++i) {
                if (v.headers[i].flags.load(std::memory_order_acquire) & Platform::WAVE_DONE) {
                    WavPlayer::refill(&v, i);
                    Platform::waveOutWrite(v.device, &v.headers[i]);
                }
            }
        } else {
            v.paused = 1; // played out; it stays open
        }
    }
}

void streamThread()
{
    PlayerState& s = state();
    while (!s.quit.load()) {
        s.event.wait();
        if (s.quit.load())
            return;
        serviceVoices(s);
    }
}

} // namespace

void WavPlayer::init()
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.initialised)
        return;
    s.initialised = true;
    s.quit.store(false);
    for (WavVoice& v : s.voices) {
        v.paused = 1;
        v.inUse = 0;
        v.loop = 0;
    }
    s.thread = std::thread(streamThread);
}

void WavPlayer::shutdown()
{
    PlayerState& s = state();
    std::thread thread;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.initialised)
            return;
        s.initialised = false;
        s.quit.store(true);
        thread = std::move(s.thread);
    }
    s.event.set();
    if (thread.joinable())
        thread.join();
    std::lock_guard<std::mutex> guard(s.lock);
    for (WavVoice& v : s.voices)
        if (v.inUse)
            closeVoice(v);
}

bool WavPlayer::initialised()
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.initialised;
}

void WavPlayer::refill(WavVoice* v, int i)
{
    Platform::WaveBuffer& h = v->headers[i];
    h.flags.fetch_and(~uint32_t(Platform::WAVE_DONE));
    uint32_t length = 0;
    if (v->position >= v->size && v->loop)
        v->position = 0;
    if (v->position < v->size) {
        const uint32_t remaining = v->size - v->position;
        length = remaining >= kWavBufferSize ? kWavBufferSize : remaining;
        std::memcpy(v->buffers[i], v->samples.get() + v->position, length);
        v->position += length;
    }
    h.data = v->buffers[i];
    h.length = length;
}

void WavPlayer::queueAll(WavVoice* v)
{
    for (int i = 0; i < kWavBuffers; ++i) {
        v->headers[i].length = kWavBufferSize;
        v->headers[i].data = v->buffers[i];
        refill(v, i);
        Platform::waveOutWrite(v->device, &v->headers[i]);
    }
}

uint8_t WavPlayer::openFromMemory(const uint8_t* data, uint32_t length, uint32_t* generation)
{
    if (!data || length <= kHeaderSize)
        return 0;
    if (!tagAt(data, 0, "RIFF") || !tagAt(data, 12, "fmt ") || !tagAt(data, 36, "data"))
        return 0;
    const uint32_t dataSize = le32(data + 40);
    if (dataSize > length - kHeaderSize)
        return 0;
    Platform::WaveFormat format;
    format.formatTag = le16(data + 20);
    format.channels = le16(data + 22);
    format.samplesPerSec = le32(data + 24);
    format.avgBytesPerSec = le32(data + 28);
    format.blockAlign = le16(data + 32);
    format.bitsPerSample = le16(data + 34);
    format.extraSize = 0;
    // Formats the mixer cannot play are refused here, before any voice is touched.
    if (!Platform::waveFormatPlayable(format))
        return 0;
    std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[dataSize ? dataSize : 1]);
    if (!samples)
        return 0;
    std::memcpy(samples.get(), data + kHeaderSize, dataSize);

    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    int index = 0;
    while (index < kWavVoices && s.voices[index].inUse)
        ++index;
    if (index == kWavVoices) {
        index = 0; // all in use: voice 1 gives up its sound
        closeVoice(s.voices[0]);
    }
    WavVoice& v = s.voices[index];
    v.inUse = 1;
    v.paused = 1;
    v.loop = 0;
    v.position = 0;
    v.format = format;
    v.size = dataSize;
    v.samples = std::move(samples);
    if (++v.generation == kAnyGeneration)
        ++v.generation;
    v.bufferDone.store(0);
    v.device = Platform::waveOutOpen(format, waveOutCallback, &v);
    if (!v.device) {
        closeVoice(v); // this open fails; the player keeps running
        return 0;
    }
    Platform::waveOutPause(v.device);
    queueAll(&v);
    if (generation)
        *generation = v.generation;
    return uint8_t(index + 1);
}

uint8_t WavPlayer::openFile(const char* path)
{
    // A WAV's length fits 32 bits; a file that cannot be held in memory opens nothing.
    std::string bytes;
    if (!path || !Files::readFile(path, bytes, 0xFFFFFFFFu))
        return 0;
    return openFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
}

void WavPlayer::close(uint8_t voice, uint32_t generation)
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (WavVoice* v = voiceFor(s, voice, generation))
        closeVoice(*v);
}

void WavPlayer::pause(uint8_t voice, uint32_t generation)
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WavVoice* v = voiceFor(s, voice, generation);
    if (v && !v->paused) {
        v->paused = 1;
        Platform::waveOutPause(v->device);
    }
}

void WavPlayer::resume(uint8_t voice, uint32_t generation)
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    WavVoice* v = voiceFor(s, voice, generation);
    if (!v || !v->paused)
        return;
    if (v->position >= v->size) {
        // Played out, or wholly queued at the open: start again from the start.
        Platform::waveOutReset(v->device);
        v->position = 0;
        queueAll(v);
    } else if (!anyQueued(*v)) {
        // Nothing left with the stream (stopped after it played out, or its
        // buffers ran dry before the pause): feed it again from the position.
        queueAll(v);
    }
    v->paused = 0;
    Platform::waveOutRestart(v->device);
}

void WavPlayer::rewind(uint8_t voice, uint32_t generation)
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (WavVoice* v = voiceFor(s, voice, generation))
        v->position = 0;
}

void WavPlayer::stop(uint8_t voice, uint32_t generation)
{
    pause(voice, generation);
    rewind(voice, generation);
}

void WavPlayer::setLoop(uint8_t voice, int loop, uint32_t generation)
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (WavVoice* v = voiceFor(s, voice, generation))
        v->loop = uint32_t(loop);
}

void WavPlayer::setVolume(uint8_t voice, uint32_t volume, uint32_t generation)
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (WavVoice* v = voiceFor(s, voice, generation)) {
        const uint32_t channel = (volume & 0xFF) * 257;
        Platform::waveOutSetVolume(v->device, channel | channel << 16);
    }
}

int WavPlayer::isValid(uint8_t voice, uint32_t generation)
{
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    return voiceFor(s, voice, generation) ? 1 : 0;
}

WavVoiceInfo WavPlayer::info(uint8_t voice)
{
    WavVoiceInfo out;
    PlayerState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (voice < 1 || voice > kWavVoices)
        return out;
    const WavVoice& v = s.voices[voice - 1];
    out.device = v.device;
    out.position = v.position;
    out.size = v.size;
    out.paused = v.paused;
    out.inUse = v.inUse;
    out.loop = v.loop;
    out.generation = v.generation;
    for (int i = 0; i < kWavBuffers; ++i) {
        out.lengths[i] = v.headers[i].length;
        if (v.headers[i].flags.load() & Platform::WAVE_QUEUED)
            ++out.queued;
    }
    return out;
}
