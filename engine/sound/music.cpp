// music.cpp -- the loaded module, its loop flag and volume, and the music
// thread. The thread's look at the player and its reaction happen under one
// lock with the controls, so a start never meets the thread's stop of a
// module it saw idle a moment before.
#include "engine/sound/music.h"

#include "engine/platform/clock.h"
#include "engine/sound/mod_reader.h"
#include "engine/sound/module_check.h"
#include "engine/sound/music_driver.h"

#include <mikmod.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct MusicState {
    std::atomic<MODULE*> module{nullptr};
    std::thread thread;
    std::atomic<bool> loop{false};
    std::atomic<int> volume{100};
    std::mutex control;
    bool ready = false;
};

// Never destroyed: a module may still be playing while the process exits.
MusicState& music()
{
    static MusicState* s = new MusicState;
    return *s;
}

SWORD libraryVolume(int volume) { return SWORD(volume * 128 / 100); }

// One step of the music thread.
void step(MusicState& s)
{
    std::lock_guard<std::mutex> guard(s.control);
    if (Player_Active()) {
        MikMod_Update();
    } else if (s.loop.load()) {
        Player_SetPosition(0);
        Player_SetVolume(libraryVolume(s.volume.load()));
    } else {
        Player_Stop();
    }
}

// Runs f under the control lock while a module is loaded.
template <class F> void control(F f)
{
    MusicState& s = music();
    if (!s.module.load())
        return;
    std::lock_guard<std::mutex> guard(s.control);
    f(s);
}

void musicThread()
{
    MusicState& s = music();
    while (s.module.load() != nullptr) {
        step(s);
        Platform::sleepMs(10);
    }
}

} // namespace

namespace Music {

bool startLibrary()
{
    MikMod_RegisterDriver(engineMusicDriver());
    MikMod_RegisterAllLoaders();
    md_mode |= DMODE_SOFT_MUSIC;
    music().ready = MikMod_Init("") == 0;
    return music().ready;
}

bool load(ModReader& reader)
{
    release(); // one module, one thread
    MusicState& s = music();
    if (!s.ready)
        return false; // without a driver libmikmod cannot take the samples
    // libmikmod sizes its buffers by the headers before it finds the data
    // missing: a module that declares more than it holds goes no further.
    if (!ModuleCheck::fits(reinterpret_cast<const uint8_t*>(reader.data.data()), reader.data.size()))
        return false;
    MODULE* module = Player_LoadGeneric(&reader.reader, 128, 0);
    if (!module)
        return false;
    s.module.store(module);
    try {
        s.thread = std::thread(musicThread);
    } catch (const std::system_error&) {
        Player_Free(module);
        s.module.store(nullptr);
        return false;
    }
    return true;
}

void release()
{
    MusicState& s = music();
    MODULE* module = s.module.load();
    if (module) {
        std::lock_guard<std::mutex> guard(s.control);
        Player_SetPosition(0);
        Player_Stop();
    }
    if (s.thread.joinable()) {
        s.module.store(nullptr); // the thread sees it within 10 ms and ends
        s.thread.join();
    }
    if (module) {
        Player_Stop();
        Player_Free(module);
        s.module.store(nullptr);
    }
}

bool loaded() { return music().module.load() != nullptr; }

void start()
{
    control([](MusicState& s) {
        Player_Start(s.module.load());
        if (s.volume.load() > 100)
            s.volume.store(100);
        Player_SetVolume(libraryVolume(s.volume.load()));
    });
}

void stop()
{
    control([](MusicState&) {
        Player_SetPosition(0);
        Player_Stop();
    });
}

void rewind()
{
    control([](MusicState&) { Player_SetPosition(0); });
}

void setVolume(uint32_t volume)
{
    const int v = volume > 100 ? 100 : int(volume);
    control([v](MusicState& s) {
        s.volume.store(v);
        Player_SetVolume(libraryVolume(v));
    });
}

void setLoop(bool loop)
{
    if (music().module.load())
        music().loop.store(loop);
}

void togglePause()
{
    control([](MusicState&) { Player_TogglePause(); });
}

bool loop() { return music().loop.load(); }
int volume() { return music().volume.load(); }
void storeLoop(bool loop) { music().loop.store(loop); }

} // namespace Music
