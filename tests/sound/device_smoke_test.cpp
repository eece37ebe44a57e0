// The real audio device (SDL's dummy driver under ctest) plays a WAV and the
// module for a short while.
#include "engine/sound/sound.h"
#include "engine/sound/wav_player.h"
#include "sound_fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace sound_test;

TEST(AudioDeviceSmoke, PlaysWavAndMusic)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0); // as ctest gives it; a chosen driver is kept
    ASSERT_TRUE(Sound::initAudio());
    ASSERT_TRUE(Platform::audioDeviceOpen());
    EXPECT_TRUE(Platform::audioDeviceIsOpen());

    auto wav = wavBytes(1, 16, 22050, sineSamples(2205, 441, 8000, 22050)); // 0.1 s
    auto module = protrackerModule();
    Sound effect, music;
    ASSERT_TRUE(effect.loadWavFromMemory(wav.data(), uint32_t(wav.size())));
    ASSERT_TRUE(music.loadModFromMemory(module.data(), uint32_t(module.size())));
    music.setLoop(1);
    music.play();
    music.setVolume(66);
    effect.play();
    // The device takes the effect's buffers, so the streaming thread sees it
    // played out.
    EXPECT_TRUE(waitPlayedOut(effect.voice()));
    EXPECT_TRUE(Sound::musicLoaded());
    effect.play();
    music.stop();
    music.play();
    music.release();
    effect.release();
    Platform::audioDeviceClose();
    EXPECT_FALSE(Platform::audioDeviceIsOpen());
}

} // namespace
