// WAV voices: header rules, buffer filling, the streaming thread, voice
// numbers and volume, heard through the mixer pulled directly.
#include "engine/sound/wav_player.h"
#include "sound_fixtures.h"
#include "tests/memory_short.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace sound_test;

// TearDown closes every voice number, so each test starts with no voices in use, and the first
// open gets voice 1.
class WavPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WavPlayer::init();
        Platform::audioDeviceClose(); // the tests pull the mix themselves
    }
    void TearDown() override
    {
        for (int v = 1; v <= kWavVoices; ++v)
            WavPlayer::close(uint8_t(v));
    }
    // The ramp is stereo 16-bit at 44,100 Hz, so each frame is 4 bytes. The result is the voice
    // number, or 0 when the open is refused.
    static uint8_t openRamp(int frames)
    {
        auto wav = wavBytes(2, 16, 44100, rampSamples(frames));
        return WavPlayer::openFromMemory(wav.data(), uint32_t(wav.size()));
    }
    static int voicesInUse()
    {
        int n = 0;
        for (int v = 1; v <= kWavVoices; ++v)
            n += WavPlayer::isValid(uint8_t(v));
        return n;
    }
};

TEST_F(WavPlayerTest, HeaderRules)
{
    auto good = wavBytes(1, 16, 22050, std::vector<uint8_t>(100, 1));
    auto shifted = good;
    // Offset 36 holds the "data" tag. With "LIST" in its place, the sample data is not found where
    // the canonical header puts it.
    std::memcpy(&shifted[36], "LIST", 4);
    auto tooLong = good;
    // Byte 40 is the low byte of the data size. Changing 100 to 101 claims one byte more than the
    // file holds.
    tooLong[40] = 101; // data size past the end
    auto noRiff = good;
    noRiff[0] = 'X';
    // The 24-bit case uses 99 bytes and the three-channel case uses 96, so each holds whole frames
    // and only the format itself is refused. "header only" has exactly 44 bytes and no sample
    // bytes.
    struct Case { const char* name; std::vector<uint8_t> bytes; bool opens; } cases[] = {
        {"canonical", good, true},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 44), false},
        {"data tag elsewhere", shifted, false},
        {"data size too large", tooLong, false},
        {"no RIFF", noRiff, false},
        {"24-bit", wavBytes(1, 24, 22050, std::vector<uint8_t>(99, 1)), false},
        {"not PCM", wavBytes(1, 16, 22050, std::vector<uint8_t>(100, 1), 3), false},
        {"three channels", wavBytes(3, 16, 22050, std::vector<uint8_t>(96, 1)), false},
    };
    for (auto& c : cases) {
        const uint8_t v = WavPlayer::openFromMemory(c.bytes.data(), uint32_t(c.bytes.size()));
        EXPECT_EQ(v != 0, c.opens) << c.name;
        EXPECT_EQ(voicesInUse(), c.opens ? 1 : 0) << c.name;
        // v is 0 when the open failed, and close(0) is ignored.
        WavPlayer::close(v);
    }
    EXPECT_EQ(WavPlayer::openFromMemory(nullptr, 100), 0);
    EXPECT_TRUE(WavPlayer::initialised()) << "failed opens leave the player running";
}

TEST_F(WavPlayerTest, FirstBuffersAreQueuedPaused)
{
    // Buffers hold at most 8,000 bytes each and are filled in order. Every buffer is queued even
    // when its length is 0. For example, 20,000 bytes split as 8,000 + 8,000 + 4,000. 70,000 bytes
    // fill every buffer, so position stops at 64,000.
    struct Case { uint32_t bytes; uint32_t lengths[kWavBuffers]; } cases[] = {
        {5000, {5000, 0, 0, 0, 0, 0, 0, 0}},
        {20000, {8000, 8000, 4000, 0, 0, 0, 0, 0}},
        {70000, {8000, 8000, 8000, 8000, 8000, 8000, 8000, 8000}},
    };
    for (auto& c : cases) {
        // 4 bytes per stereo 16-bit frame turns c.bytes into frames.
        const uint8_t v = openRamp(int(c.bytes / 4));
        ASSERT_NE(v, 0);
        const WavVoiceInfo info = WavPlayer::info(v);
        EXPECT_EQ(info.paused, 1u);
        EXPECT_EQ(info.queued, uint32_t(kWavBuffers));
        EXPECT_EQ(info.position, std::min(c.bytes, 64000u));
        for (int i = 0; i < kWavBuffers; ++i)
            EXPECT_EQ(info.lengths[i], c.lengths[i]) << c.bytes << " buffer " << i;
        uint32_t sounding = 1;
        int16_t out[64];
        // Asks for 32 frames, which is 64 int16 values, the size of out.
        sounding = Platform::waveOutMix(out, 32);
        EXPECT_EQ(sounding, 0u) << "nothing sounds before resume";
        WavPlayer::close(v);
    }
}

TEST_F(WavPlayerTest, FinishedEffectRestartsFromTheStart)
{
    const uint8_t v = openRamp(5000); // 20,000 bytes, all queued at the open
    WavPlayer::resume(v);
    auto first = capture(100);
    ASSERT_EQ(first.size(), 200u);
    // The first played buffer shows the data exhausted: finished, still sounding.
    ASSERT_TRUE(waitPlayedOut(v));
    // Resuming a played-out voice starts again from frame 0. second[18] is frame 9's left sample.
    WavPlayer::resume(v);
    auto second = capture(10);
    ASSERT_EQ(second.size(), 20u);
    EXPECT_EQ(second[0], 0);
    EXPECT_EQ(second[18], 9);

}

TEST_F(WavPlayerTest, ResumeAndPauseActOnlyOnce)
{
    const uint8_t v = openRamp(40000); // still being fed while it plays
    WavPlayer::resume(v);
    // [18] is frame 9's left sample, so ten frames, 0 to 9, were heard.
    EXPECT_EQ(capture(10)[18], 9);
    WavPlayer::resume(v);
    EXPECT_EQ(capture(1)[0], 10) << "resume on a playing voice changes nothing";
    WavPlayer::pause(v);
    // A second pause must change nothing. capture(1) already took frame 10, so playback resumes at
    // frame 11.
    WavPlayer::pause(v);
    EXPECT_TRUE(capture(10).empty());
    WavPlayer::resume(v);
    EXPECT_EQ(capture(1)[0], 11);
}

TEST_F(WavPlayerTest, StreamsPastTheFirstBuffersAndLoops)
{
    const int frames = 40000; // 160,000 bytes: the thread must refill
    const uint8_t v = openRamp(frames);
    WavPlayer::resume(v);
    // Asking for 1,000 frames too many shows that capture stops at the sound's end, once the
    // streaming thread has paused the voice.
    auto all = capture(frames + 1000);
    ASSERT_EQ(all.size(), size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
        ASSERT_EQ(all[2 * i], int16_t(i)) << "frame " << i;
    ASSERT_TRUE(waitPlayedOut(v));

    WavPlayer::setLoop(v, 1);
    WavPlayer::resume(v);
    // Looping wraps after the last frame, so frame number `frames` of the capture is frame 0
    // again, and frames + 49 is frame 49. A looping voice is never paused as played out.
    auto looped = capture(frames + 50);
    ASSERT_EQ(looped.size(), size_t(frames + 50) * 2);
    EXPECT_EQ(looped[2 * frames], 0) << "wraps to the start";
    EXPECT_EQ(looped[2 * (frames + 49)], 49);
    EXPECT_EQ(WavPlayer::info(v).paused, 0u);
}

TEST_F(WavPlayerTest, StopThenPlayStartsOver)
{
    const uint8_t v = openRamp(1000);
    WavPlayer::resume(v);
    // 1,000 frames are 4,000 bytes, all queued at the open.
    capture(1000);
    ASSERT_TRUE(waitPlayedOut(v));
    WavPlayer::stop(v);
    // stop rewinds to 0 even on a voice that has already played out.
    EXPECT_EQ(WavPlayer::info(v).position, 0u);
    WavPlayer::resume(v);
    auto again = capture(1000);
    ASSERT_EQ(again.size(), 2000u);
    EXPECT_EQ(again[2 * 999], 999);
}

// The same once the stream has handed back every buffer: nothing is left
// queued, so the play itself must feed the stream again.
TEST_F(WavPlayerTest, StopThenPlayStartsOverWhenNothingIsQueued)
{
    const uint8_t v = openRamp(1000);
    WavPlayer::resume(v);
    capture(1000);
    int16_t rest[2 * 64];
    Platform::waveOutMix(rest, 64); // takes the empty buffers still queued
    ASSERT_TRUE(waitPlayedOut(v));
    ASSERT_EQ(WavPlayer::info(v).queued, 0u);
    WavPlayer::stop(v);
    WavPlayer::resume(v);
    auto again = capture(1000);
    ASSERT_EQ(again.size(), 2000u);
    EXPECT_EQ(again[2 * 999], 999);
}

TEST_F(WavPlayerTest, EmptyLoopingSoundFinishes)
{
    // With no samples, wavBytes gives exactly 44 bytes, which HeaderRules shows is refused. One
    // extra byte makes the file open with a data size of 0.
    auto wav = wavBytes(1, 8, 8000, {});
    wav.push_back(0); // longer than the header, no samples
    const uint8_t v = WavPlayer::openFromMemory(wav.data(), uint32_t(wav.size()));
    ASSERT_NE(v, 0);
    WavPlayer::setLoop(v, 1);
    WavPlayer::resume(v);
    capture(10);
    // Even with loop 1, a sound with no data must end up paused as played out.
    EXPECT_TRUE(waitPlayedOut(v));
}

TEST_F(WavPlayerTest, VoiceNumbersAreReused)
{
    // Each open takes the lowest free number.
    EXPECT_EQ(openRamp(10), 1);
    EXPECT_EQ(openRamp(10), 2);
    EXPECT_EQ(openRamp(10), 3);
    WavPlayer::close(2);
    EXPECT_EQ(WavPlayer::isValid(2), 0);
    // Voice 2, once freed, goes to the next open ahead of 4.
    EXPECT_EQ(openRamp(10), 2);
    for (int v = 4; v <= kWavVoices; ++v)
        ASSERT_EQ(openRamp(10), v);
    const uint32_t streams = Platform::waveOutCount();
    const Platform::WaveOut oldDevice = WavPlayer::info(1).device;
    // All 64 in use: voice 1 gives up its sound for the new one.
    EXPECT_EQ(openRamp(77), 1);
    // 77 frames times 4 bytes is 308 bytes, the new sound's size.
    EXPECT_EQ(WavPlayer::info(1).size, 77u * 4);
    EXPECT_NE(WavPlayer::info(1).device, oldDevice);
    EXPECT_EQ(Platform::waveOutCount(), streams) << "the old stream is closed";
    // The replaced stream is closed, so its volume reads 0.
    EXPECT_EQ(Platform::waveOutGetVolume(oldDevice), 0u);
}

// Voice 1 given to a new sound: the generation of the sound it held before
// reaches nothing, while the new one's (or any) still acts.
TEST_F(WavPlayerTest, OlderGenerationReachesNothing)
{
    // Each 20,000-frame ramp is 80,000 bytes, more than the open queues, so every voice still has
    // sound left to stream.
    for (int v = 1; v <= kWavVoices; ++v)
        ASSERT_EQ(openRamp(20000), v);
    const uint32_t older = WavPlayer::info(1).generation;
    auto wav = wavBytes(2, 16, 44100, rampSamples(20000));
    // newer starts as kAnyGeneration, so the EXPECT_NE below shows that the open wrote a real
    // generation.
    uint32_t newer = kAnyGeneration;
    ASSERT_EQ(WavPlayer::openFromMemory(wav.data(), uint32_t(wav.size()), &newer), 1);
    EXPECT_NE(newer, older);
    EXPECT_NE(newer, kAnyGeneration);
    EXPECT_EQ(WavPlayer::info(1).generation, newer);
    const Platform::WaveOut device = WavPlayer::info(1).device;
    WavPlayer::setVolume(1, 99, newer);
    WavPlayer::resume(1, newer);
    capture(10);

    // Every call that carries the older generation must be ignored. The checks below find voice 1
    // still open, playing, not looping, moved forward, and at volume 99.
    WavPlayer::pause(1, older);
    WavPlayer::stop(1, older);
    WavPlayer::rewind(1, older);
    WavPlayer::setLoop(1, 1, older);
    WavPlayer::setVolume(1, 5, older);
    WavPlayer::close(1, older);
    const WavVoiceInfo info = WavPlayer::info(1);
    EXPECT_EQ(WavPlayer::isValid(1, older), 0);
    EXPECT_EQ(WavPlayer::isValid(1, newer), 1);
    EXPECT_EQ(info.device, device);
    EXPECT_EQ(info.paused, 0u);
    EXPECT_EQ(info.loop, 0u);
    EXPECT_GT(info.position, 0u);
    // 99 * 257 sits in both 16-bit halves.
    EXPECT_EQ(Platform::waveOutGetVolume(device), 99u * 257 * 0x10001);

    WavPlayer::pause(1, older);
    WavPlayer::resume(1, older);
    // Once the current generation has paused the voice, a resume with the older one must not start
    // it again.
    WavPlayer::pause(1, newer);
    EXPECT_EQ(WavPlayer::info(1).paused, 1u);
    WavPlayer::resume(1, older);
    EXPECT_EQ(WavPlayer::info(1).paused, 1u);
    WavPlayer::close(1);
    EXPECT_EQ(WavPlayer::isValid(1), 0) << "no generation given: whatever the voice holds";
}

TEST_F(WavPlayerTest, NumbersOutsideTheRangeAreIgnored)
{
    for (uint8_t v = 1; v <= kWavVoices; ++v)
        ASSERT_EQ(openRamp(10), v);
    // Voice numbers run from 1 to kWavVoices, so 0, 65 and 255 fall outside. Every call on them
    // must be ignored, and every open voice left as it was.
    for (uint8_t bad : {uint8_t(0), uint8_t(65), uint8_t(255)}) {
        WavPlayer::resume(bad);
        WavPlayer::pause(bad);
        WavPlayer::stop(bad);
        WavPlayer::rewind(bad);
        WavPlayer::setLoop(bad, 1);
        WavPlayer::setVolume(bad, 10);
        WavPlayer::close(bad);
        EXPECT_EQ(WavPlayer::isValid(bad), 0);
        EXPECT_EQ(WavPlayer::info(bad).inUse, 0u);
    }
    EXPECT_EQ(voicesInUse(), kWavVoices);
    // 64, the highest number, is still a valid voice.
    WavPlayer::setLoop(64, 1);
    EXPECT_EQ(WavPlayer::info(64).loop, 1u);
    WavPlayer::close(64);
    EXPECT_EQ(WavPlayer::isValid(64), 0);
}

TEST_F(WavPlayerTest, VolumeIsTheSameOnBothChannels)
{
    const uint8_t v = openRamp(2000);
    const Platform::WaveOut device = WavPlayer::info(v).device;
    struct Case { uint32_t volume, channel; } cases[] = {
        {255, 0xFFFF}, {168, 168 * 257}, {0, 0}, {256 + 1, 257},
    };
    for (auto c : cases) {
        WavPlayer::setVolume(v, c.volume);
        EXPECT_EQ(Platform::waveOutGetVolume(device), c.channel | c.channel << 16) << c.volume;
    }
    WavPlayer::setVolume(v, 0);
    // At volume 0 the voice still plays all 1,000 frames, but every sample is 0.
    WavPlayer::resume(v);
    auto silent = capture(1000);
    EXPECT_EQ(silent.size(), 2000u);
    EXPECT_EQ(peak(silent), 0);
}

TEST_F(WavPlayerTest, SineComesOutAtItsLengthAndLevel)
{
    // Half a second of a 441 Hz sine at amplitude 16,000, at two rates.
    struct Case { uint32_t rate; uint32_t outFrames; } cases[] = {{44100, 22050}, {22050, 22050}};
    for (auto c : cases) {
        auto wav = wavBytes(1, 16, c.rate, sineSamples(int(c.rate / 2), 441, 16000, c.rate));
        const uint8_t v = WavPlayer::openFromMemory(wav.data(), uint32_t(wav.size()));
        WavPlayer::setVolume(v, 255);
        WavPlayer::resume(v);
        auto out = capture(100000);
        EXPECT_EQ(out.size() / 2, c.outFrames) << c.rate;
        double squares = 0;
        for (size_t i = 0; i < out.size(); i += 2) {
            // A mono source is heard as equal left and right samples.
            ASSERT_EQ(out[i], out[i + 1]) << "mono plays on both channels";
            squares += double(out[i]) * out[i];
        }
        const double rms = std::sqrt(squares / double(out.size() / 2));
        EXPECT_NEAR(peak(out), 16000, 160) << c.rate;
        // A sine of amplitude A has an RMS of A/√2, about 11,314 here. Both the peak and the RMS
        // are allowed 1% of 16,000.
        EXPECT_NEAR(rms, 16000 / std::sqrt(2.0), 16000 * 0.01) << c.rate;
        WavPlayer::close(v);
    }
}

TEST_F(WavPlayerTest, StartsAgainAfterShutdown)
{
    const uint8_t before = openRamp(10);
    WavPlayer::shutdown();
    EXPECT_FALSE(WavPlayer::initialised());
    EXPECT_EQ(WavPlayer::isValid(before), 0) << "shutdown closes every voice";
    // A second shutdown, with the player already down, must do nothing before the next init.
    WavPlayer::shutdown();
    WavPlayer::init();
    EXPECT_TRUE(WavPlayer::initialised());
    const uint8_t v = openRamp(40000); // needs the new thread's refills
    WavPlayer::resume(v);
    // 40,000 frames are 80,000 int16 values. They arrive only if the thread started by the second
    // init refills the buffers.
    EXPECT_EQ(capture(40000).size(), 80000u);
}

TEST_F(WavPlayerTest, OpensFiles)
{
    const std::string path = writeTempFile("wav_player_test.wav", wavBytes(2, 16, 44100, rampSamples(100)));
    const uint8_t v = WavPlayer::openFile(path.c_str());
    EXPECT_NE(v, 0);
    // 100 frames times 4 bytes is 400 bytes.
    EXPECT_EQ(WavPlayer::info(v).size, 400u);
    std::remove(path.c_str());
    EXPECT_EQ(WavPlayer::openFile(path.c_str()), 0);
    EXPECT_EQ(WavPlayer::openFile(nullptr), 0);

    // A file larger than the memory the process may take opens nothing.
    const std::string big = writeTempFile("wav_player_big.wav", wavBytes(2, 16, 44100, rampSamples(3000)));
    {
        MemoryShort shortOf(10000);
        EXPECT_EQ(WavPlayer::openFile(big.c_str()), 0);
        // The voice opened first stays open, so exactly one is in use.
        EXPECT_EQ(voicesInUse(), 1);
    }
    EXPECT_NE(WavPlayer::openFile(big.c_str()), 0);
    std::remove(big.c_str());
}

} // namespace
