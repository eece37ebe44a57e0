// audio_device.cpp -- the one SDL audio device, which plays the wave-out mix.
// Only one device is ever opened (SDL's dummy driver allows no more).
#include "engine/platform/waveout.h"

#include <SDL.h>

#include <mutex>

namespace Platform {

namespace {

std::mutex g_deviceLock;
SDL_AudioDeviceID g_device = 0;

void SDLCALL playMix(void*, Uint8* stream, int length)
{
    const uint32_t frameBytes = kMixChannels * sizeof(int16_t);
    waveOutMix(reinterpret_cast<int16_t*>(stream), uint32_t(length) / frameBytes);
}

} // namespace

bool audioDeviceOpen()
{
    std::lock_guard<std::mutex> guard(g_deviceLock);
    if (g_device != 0)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want{};
    want.freq = int(kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(kMixChannels);
    want.samples = 1024;
    want.callback = playMix;
    // No changes allowed: SDL converts to the device itself.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

void audioDeviceClose()
{
    std::lock_guard<std::mutex> guard(g_deviceLock);
    if (g_device == 0)
        return;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool audioDeviceIsOpen()
{
    std::lock_guard<std::mutex> guard(g_deviceLock);
    return g_device != 0;
}

} // namespace Platform
