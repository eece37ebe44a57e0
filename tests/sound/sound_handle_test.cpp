// The Sound handle over WAV voices: loads, the operations by kind, volume
// scaling and release.
#include "engine/sound/sound.h"
#include "engine/sound/wav_player.h"
#include "sound_fixtures.h"
#include "tests/memory_short.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace sound_test;

// Each test starts from a running audio system with the device closed, and a fresh 2,000-frame
// stereo ramp WAV that load() hands to a handle.
class SoundHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sound::initAudio());
        Platform::audioDeviceClose(); // the tests pull the mix themselves
        // Because of the ramp, every left sample heard equals its frame index, so a captured value
        // tells which frame played. For example, out[2 * 1999] is frame 1999's left sample, 1999.
        wav = wavBytes(2, 16, 44100, rampSamples(2000));
    }
    bool load(Sound& s) { return s.loadWavFromMemory(wav.data(), uint32_t(wav.size())); }
    std::vector<uint8_t> wav;
};

// An empty handle takes every operation as a no-op, and its kind stays SOUND_NONE throughout.
TEST_F(SoundHandleTest, NewHandleIsEmptyAndIgnoresEverything)
{
    Sound s;
    EXPECT_EQ(s.kind(), SOUND_NONE);
    EXPECT_EQ(s.voice(), 0);
    s.play();
    s.replay();
    s.stop();
    s.togglePause();
    s.setLoop(1);
    s.setVolume(50);
    s.release();
    EXPECT_EQ(s.kind(), SOUND_NONE);
    // SetUp has already started the audio, so this call is the second start-up.
    EXPECT_TRUE(Sound::initAudio()) << "a second start-up does nothing and succeeds";
}

TEST_F(SoundHandleTest, WavLoadPlayAndRelease)
{
    Sound s;
    ASSERT_TRUE(load(s));
    EXPECT_EQ(s.kind(), SOUND_WAV);
    const uint8_t voice = s.voice();
    ASSERT_NE(voice, 0);
    s.play();
    // 2,000 stereo frames come back as 4,000 int16 values, left and right interleaved.
    auto out = capture(2000);
    ASSERT_EQ(out.size(), 4000u);
    EXPECT_EQ(out[2 * 1999], 1999);
    s.release();
    EXPECT_EQ(s.kind(), SOUND_NONE);
    EXPECT_EQ(s.voice(), 0);
    EXPECT_EQ(WavPlayer::isValid(voice), 0);
    // Releasing a handle that is already empty must change nothing.
    s.release();
    {
        Sound scoped;
        ASSERT_TRUE(load(scoped));
        // The voice freed above is the lowest free number, so the next load is expected to get the
        // same voice back.
        EXPECT_EQ(scoped.voice(), voice);
    }
    EXPECT_EQ(WavPlayer::isValid(voice), 0) << "the destructor releases the voice";
}

TEST_F(SoundHandleTest, BadWavReleasesWhatTheHandleHeld)
{
    Sound s;
    ASSERT_TRUE(load(s));
    const uint8_t voice = s.voice();
    auto bad = wav;
    // In the 44-byte header, byte 36 begins the "data" tag (12 bytes of RIFF header plus a 24-byte
    // fmt chunk). Spoiling it makes the new load fail, and the voice the handle held before must
    // be closed too, not kept.
    bad[36] = 'X';
    EXPECT_FALSE(s.loadWavFromMemory(bad.data(), uint32_t(bad.size())));
    EXPECT_EQ(s.kind(), SOUND_NONE);
    EXPECT_EQ(WavPlayer::isValid(voice), 0);
}

TEST_F(SoundHandleTest, TogglePauseOnlyPausesAWav)
{
    // 40,000 frames (160,000 bytes) are far more than the open queues, so the sound is still
    // streaming while these steps run.
    wav = wavBytes(2, 16, 44100, rampSamples(40000)); // still being fed while it plays
    Sound s;
    ASSERT_TRUE(load(s));
    s.play();
    EXPECT_EQ(capture(10)[2 * 9], 9);
    // Two toggles in a row leave the voice paused, so togglePause only pauses and never resumes.
    // After ten frames (0 to 9), play must go on from frame 10.
    s.togglePause();
    s.togglePause();
    EXPECT_EQ(WavPlayer::info(s.voice()).paused, 1u);
    EXPECT_TRUE(capture(10).empty());
    s.play();
    EXPECT_EQ(capture(1)[0], 10);
    s.stop();
    // stop rewinds the voice to byte 0.
    EXPECT_EQ(WavPlayer::info(s.voice()).position, 0u);
}

TEST_F(SoundHandleTest, WavVolumeScale)
{
    Sound s;
    ASSERT_TRUE(load(s));
    const Platform::WaveOut device = WavPlayer::info(s.voice()).device;
    // Each channel holds a 0..255 level times 257, so 255 gives 0xFFFF. The same value sits in
    // both 16-bit halves. A volume of 250, past 100, is expected to give the full level.
    struct Case { uint32_t volume, channel; } cases[] = {
        {66, 168 * 257}, {100, 0xFFFF}, {250, 0xFFFF}, {0, 0}, {1, 2 * 257}, {50, 128 * 257},
    };
    for (auto c : cases) {
        s.setVolume(c.volume);
        EXPECT_EQ(Platform::waveOutGetVolume(device), c.channel | c.channel << 16) << c.volume;
    }
    // 0x101 is 257, whose low byte is 1.
    s.setLoop(0x101);
    EXPECT_EQ(WavPlayer::info(s.voice()).loop, 1u) << "the loop value is taken modulo 256";
}

// With every voice taken, voice 1 goes to the newest sound: the handle that
// held it before must not reach the new owner's sound through it.
TEST_F(SoundHandleTest, HandleOfAGivenUpVoiceActsOnNothing)
{
    Sound held[kWavVoices];
    for (Sound& h : held)
        ASSERT_TRUE(load(h));
    Sound& old = held[0];
    ASSERT_EQ(old.voice(), 1);
    Sound newest;
    ASSERT_TRUE(load(newest));
    ASSERT_EQ(newest.voice(), 1);
    // The new owner sets loop 1 and volume 50 (128 * 257 per channel). Every later assertion
    // checks that these values, and its pause state, survive the old handle's calls.
    newest.setLoop(1);
    newest.setVolume(50);
    const Platform::WaveOut device = WavPlayer::info(1).device;

    old.play();
    old.replay();
    EXPECT_EQ(WavPlayer::info(1).paused, 1u) << "the new owner's sound was started";
    newest.play();
    old.stop();
    old.togglePause();
    EXPECT_EQ(WavPlayer::info(1).paused, 0u) << "the new owner's sound was paused";
    old.setLoop(0);
    EXPECT_EQ(WavPlayer::info(1).loop, 1u);
    old.setVolume(0);
    // 128 * 257 * 0x10001 puts 128 * 257 in both halves, which is still the level newest set.
    EXPECT_EQ(Platform::waveOutGetVolume(device), 128u * 257 * 0x10001);
    old.release();
    EXPECT_EQ(old.kind(), SOUND_NONE);
    EXPECT_EQ(WavPlayer::isValid(1), 1) << "the new owner's sound was closed";
    EXPECT_EQ(WavPlayer::info(1).device, device);
    // Ten frames with a nonzero peak show voice 1 still sounding for its new owner.
    const auto heard = capture(10);
    ASSERT_EQ(heard.size(), 20u) << "the new owner's sound plays on";
    EXPECT_GT(peak(heard), 0);
}

TEST_F(SoundHandleTest, WavFiles)
{
    const std::string path = writeTempFile("sound_handle_test.wav", wav);
    Sound s;
    EXPECT_TRUE(s.loadWavFile(path.c_str()));
    EXPECT_EQ(s.kind(), SOUND_WAV);
    EXPECT_TRUE(Sound::loadFile(path.c_str(), SOUND_WAV, &s));
    // A failed loadFile with an unknown kind leaves the WAV the handle already held in place.
    EXPECT_FALSE(Sound::loadFile(path.c_str(), 3, &s)) << "an unknown kind opens nothing";
    EXPECT_EQ(s.kind(), SOUND_WAV);
    std::remove(path.c_str());
    // Once the file is removed, the load fails, and a null path fails as well.
    EXPECT_FALSE(s.loadWavFile(path.c_str()));
    EXPECT_FALSE(s.loadWavFile(nullptr));
}

// A file larger than the memory the process may take is a failed load, not the end of the program.
TEST_F(SoundHandleTest, WavFileWithoutMemoryForIt)
{
    const std::string path = writeTempFile("sound_handle_big.wav", wav); // 8,044 bytes
    Sound s;
    {
        // While shortOf is alive, the load must fail without ending the program and leave the
        // handle empty. Once shortOf is gone, the same file loads.
        MemoryShort shortOf(8000);
        EXPECT_FALSE(Sound::loadFile(path.c_str(), SOUND_WAV, &s));
    }
    EXPECT_EQ(s.kind(), SOUND_NONE);
    EXPECT_TRUE(s.loadWavFile(path.c_str()));
    std::remove(path.c_str());
}

} // namespace
