// sound.cpp -- the sound handle and the sound start-up. One handle at a time
// owns the process's music; a handle loading music takes it from the other.
#include "engine/sound/sound.h"

#include "engine/core/files.h"
#include "engine/core/soft_alloc.h"
#include "engine/platform/waveout.h"
#include "engine/sound/mod_reader.h"
#include "engine/sound/music.h"
#include "engine/sound/wav_player.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
bool g_started = false;
Sound* g_musicOwner = nullptr;
// libmikmod (3.3) registers a module's samples for loading, then allocates the
// module and its voices, then loads the samples; when an allocation between
// fails, it frees the module but keeps the registrations, which point into
// it, and its next load walks them. So after a load that ran out of memory no
// module is loaded again in this run: the game goes on without music.
bool g_musicUnsafe = false;
} // namespace

bool Sound::initAudio()
{
    if (g_started)
        return true;
    g_started = true;
    const bool ok = Music::startLibrary();
    WavPlayer::init();
    // Without a device the game runs silent; nothing else changes.
    Platform::audioDeviceOpen();
    return ok;
}

Sound::~Sound() { release(); }

bool Sound::loadWavFromMemory(const uint8_t* data, uint32_t length)
{
    release();
    uint32_t generation = 0;
    const uint8_t voice = WavPlayer::openFromMemory(data, length, &generation);
    if (voice == 0)
        return false;
    kind_ = SOUND_WAV;
    voice_ = voice;
    generation_ = generation;
    return true;
}

bool Sound::loadModFromMemory(const uint8_t* data, uint32_t length)
{
    if (!data || length == 0 || !ModReader::fits(length))
        return false;
    ModReader reader(data, length);
    release();
    if (g_musicOwner)
        g_musicOwner->release(); // one module per process: the other handle lets go
    if (g_musicUnsafe)
        return false;
    MikMod_errno = 0; // tells a shortage of memory in this load from any earlier error
    bool loaded = false;
    if (!SoftAlloc::attempt([&] { loaded = Music::load(reader); })) {
        Music::release(); // the music thread could not be set up: its module goes too
        return false;
    }
    if (!loaded) {
        g_musicUnsafe = MikMod_errno == MMERR_OUT_OF_MEMORY;
        return false;
    }
    kind_ = SOUND_MUSIC;
    g_musicOwner = this;
    return true;
}

bool Sound::loadModFromMemoryUnlessBusy(const uint8_t* data, uint32_t length, bool force)
{
    if (!force && Music::loaded())
        return false;
    return loadModFromMemory(data, length);
}

bool Sound::loadFile(const char* path, int kind, Sound* handle)
{
    if ((kind != SOUND_MUSIC && kind != SOUND_WAV) || !handle || !path || !*path)
        return false;
    // The whole file, whose length fits 32 bits; one that cannot be held in
    // memory loads nothing, and neither does a path that cannot.
    std::string file, bytes;
    if (!SoftAlloc::assign(file, path, std::strlen(path)) || !Files::readFile(file, bytes, 0xFFFFFFFFu))
        return false;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (kind == SOUND_WAV)
        return handle->loadWavFromMemory(data, uint32_t(bytes.size()));
    const bool ok = handle->loadModFromMemory(data, uint32_t(bytes.size()));
    Music::storeLoop(false);
    return ok;
}

bool Sound::loadWavFile(const char* path) { return loadFile(path, SOUND_WAV, this); }

bool Sound::loadModFile(const char* path)
{
    release();
    return loadFile(path, SOUND_MUSIC, this);
}

bool Sound::loadModFileUnlessBusy(const char* path, bool force)
{
    if (!force && Music::loaded())
        return false;
    release();
    return loadFile(path, SOUND_MUSIC, this);
}

void Sound::play()
{
    if (kind_ == SOUND_MUSIC)
        Music::start();
    else if (kind_ == SOUND_WAV)
        WavPlayer::resume(voice_, generation_);
}

void Sound::replay()
{
    if (kind_ == SOUND_MUSIC)
        Music::rewind();
    else if (kind_ == SOUND_WAV)
        WavPlayer::resume(voice_, generation_);
}

void Sound::stop()
{
    if (kind_ == SOUND_MUSIC)
        Music::stop();
    else if (kind_ == SOUND_WAV)
        WavPlayer::stop(voice_, generation_);
}

void Sound::togglePause()
{
    if (kind_ == SOUND_MUSIC)
        Music::togglePause();
    else if (kind_ == SOUND_WAV)
        WavPlayer::pause(voice_, generation_);
}

void Sound::setLoop(int loop)
{
    if (kind_ == SOUND_MUSIC)
        Music::setLoop(loop != 0);
    else if (kind_ == SOUND_WAV)
        WavPlayer::setLoop(voice_, loop & 0xFF, generation_);
}

void Sound::setVolume(uint32_t volume)
{
    if (volume > 100)
        volume = 100;
    if (kind_ == SOUND_MUSIC)
        Music::setVolume(volume);
    else if (kind_ == SOUND_WAV)
        WavPlayer::setVolume(voice_, std::min<uint32_t>(255, volume * 256 / 100), generation_);
}

void Sound::release()
{
    if (kind_ == SOUND_MUSIC && g_musicOwner == this) {
        Music::release();
        g_musicOwner = nullptr;
    } else if (kind_ == SOUND_WAV && WavPlayer::isValid(voice_, generation_)) {
        WavPlayer::stop(voice_, generation_);
        WavPlayer::close(voice_, generation_);
    }
    kind_ = SOUND_NONE;
    voice_ = 0;
    generation_ = 0;
}

bool Sound::musicLoaded() { return Music::loaded(); }
bool Sound::musicLoop() { return Music::loop(); }
int Sound::musicVolume() { return Music::volume(); }
