// music_driver.cpp -- the engine's libmikmod driver: libmikmod's software
// mixer (the exported VC_* functions) fills a ring of buffers that are queued,
// in order, on one wave-out stream; a buffer is filled again once played.
#include "engine/sound/music_driver.h"

#include "engine/platform/waveout.h"

#include <mikmod.h>

namespace {

constexpr int kBuffers = 8;
constexpr uint32_t kBufferBytes = 4096; // about 23 ms of 44.1 kHz stereo 16-bit

struct DriverState {
    Platform::WaveOut stream = 0;
    Platform::WaveBuffer headers[kBuffers];
    uint8_t buffers[kBuffers][kBufferBytes];
    int next = 0; // the buffer to fill next; buffers come back in queue order
};

// Never destroyed: the music may still be updated while the process exits.
DriverState& driver()
{
    static DriverState* s = new DriverState;
    return *s;
}

BOOL isPresent() { return 1; }

// libmikmod (3.3) allocates its buffer for reading a sample just before it
// asks the driver to load the sample, and when that allocation failed it
// reads through a null pointer. The failure leaves MikMod_errno at
// MMERR_OUT_OF_MEMORY (every module load starts it at 0), so the sample is
// refused then, which fails the load cleanly.
SWORD sampleLoad(SAMPLOAD* sample, int type)
{
    if (MikMod_errno == MMERR_OUT_OF_MEMORY)
        return -1;
    return VC_SampleLoad(sample, type);
}

int init()
{
    md_mode |= DMODE_SOFT_MUSIC | DMODE_SOFT_SNDFX;
    if (md_mode & DMODE_FLOAT) {
        MikMod_errno = MMERR_OPENING_AUDIO; // the wave-out layer plays integer PCM only
        return 1;
    }
    Platform::WaveFormat format;
    format.channels = (md_mode & DMODE_STEREO) ? 2 : 1;
    format.bitsPerSample = (md_mode & DMODE_16BITS) ? 16 : 8;
    format.samplesPerSec = md_mixfreq;
    format.blockAlign = uint16_t(format.channels * format.bitsPerSample / 8);
    format.avgBytesPerSec = format.samplesPerSec * format.blockAlign;
    DriverState& d = driver();
    d.stream = Platform::waveOutOpen(format, nullptr, nullptr);
    if (!d.stream) {
        MikMod_errno = MMERR_OPENING_AUDIO;
        return 1;
    }
    for (auto& h : d.headers)
        h.flags.store(Platform::WAVE_DONE);
    d.next = 0;
    if (VC_Init() != 0) {
        Platform::waveOutClose(d.stream);
        d.stream = 0;
        return 1;
    }
    return 0;
}

void exitDriver()
{
    VC_Exit();
    DriverState& d = driver();
    Platform::waveOutClose(d.stream);
    d.stream = 0;
}

// Mixes into every free buffer, in ring order, and queues it.
void update()
{
    DriverState& d = driver();
    for (int n = 0; n < kBuffers; ++n) {
        Platform::WaveBuffer& h = d.headers[d.next];
        if (h.flags.load(std::memory_order_acquire) & Platform::WAVE_QUEUED)
            return;
        const ULONG done = VC_WriteBytes(reinterpret_cast<SBYTE*>(d.buffers[d.next]), kBufferBytes);
        if (done == 0)
            return;
        h.data = d.buffers[d.next];
        h.length = uint32_t(done);
        Platform::waveOutWrite(d.stream, &h);
        d.next = (d.next + 1) % kBuffers;
    }
}

// Stopping drops what is still queued, so the music falls silent at once.
void playStop()
{
    DriverState& d = driver();
    if (d.stream)
        Platform::waveOutReset(d.stream);
    VC_PlayStop();
}

MDRIVER g_driver = {
    nullptr,
    "Engine wave-out",
    "Engine wave-out driver v1.0",
    0,
    255,
    "engine",
    nullptr,
    nullptr,
    isPresent,
    sampleLoad,
    VC_SampleUnload,
    VC_SampleSpace,
    VC_SampleLength,
    init,
    exitDriver,
    nullptr,
    VC_SetNumVoices,
    VC_PlayStart,
    playStop,
    update,
    nullptr,
    VC_VoiceSetVolume,
    VC_VoiceGetVolume,
    VC_VoiceSetFrequency,
    VC_VoiceGetFrequency,
    VC_VoiceSetPanning,
    VC_VoiceGetPanning,
    VC_VoicePlay,
    VC_VoiceStop,
    VC_VoiceStopped,
    VC_VoiceGetPosition,
    VC_VoiceRealVolume,
};

} // namespace

MDRIVER* engineMusicDriver() { return &g_driver; }
