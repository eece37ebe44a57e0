// The wave-out streams and their mixer, pulled directly with no audio device.
#include "engine/platform/waveout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Platform;

// Builds a PCM format whose block is one frame: 2 channels of 16 bits give 2*16/8 = 4 bytes, so
// 44100 Hz comes to 176400 bytes a second.
WaveFormat pcm(uint16_t channels, uint16_t bits, uint32_t rate)
{
    WaveFormat f;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.samplesPerSec = rate;
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

// Counts the buffers a stream reports done.
struct DoneLog {
    int count = 0;
    // The stream calls this with WAVE_DONE already set; user is the DoneLog passed to open.
    static void note(WaveOut, WaveBuffer* buffer, void* user)
    {
        EXPECT_TRUE(buffer->flags.load() & WAVE_DONE);
        static_cast<DoneLog*>(user)->count++;
    }
};

// Interleaved stereo 16-bit frames as bytes: left = i, right = -i.
std::vector<uint8_t> rampBytes(int frames)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(int16_t(i));
        samples.push_back(int16_t(-i));
    }
    // Samples are copied in host byte order, 4 bytes per stereo frame.
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

class WaveOutTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Each stream that opened is closed here, after which no stream may remain in the module.
        for (WaveOut s : opened)
            waveOutClose(s);
        EXPECT_EQ(waveOutCount(), 0u);
    }
    WaveOut open(const WaveFormat& f, DoneLog* log = nullptr)
    {
        // Only handles that opened are recorded, so TearDown never closes 0 or any stream twice.
        WaveOut s = waveOutOpen(f, log ? &DoneLog::note : nullptr, log);
        if (s)
            opened.push_back(s);
        return s;
    }
    static std::vector<int16_t> mix(uint32_t frames, uint32_t* sounding = nullptr)
    {
        // Output is prefilled with 1234 so that samples the mixer leaves unwritten show; the
        // return value is how many frames carried sound.
        std::vector<int16_t> out(frames * 2, 1234);
        uint32_t n = waveOutMix(out.data(), frames);
        if (sounding)
            *sounding = n;
        return out;
    }
    std::vector<WaveOut> opened;
};

TEST_F(WaveOutTest, RefusesFormatsItCannotMix)
{
    struct Case { WaveFormat f; bool playable; } cases[] = {
        {pcm(1, 8, 22050), true},
        {pcm(2, 16, 44100), true},
        {pcm(2, 8, 8000), true},
        {pcm(3, 16, 44100), false},
        {pcm(0, 16, 44100), false},
        {pcm(2, 24, 44100), false},
        {pcm(2, 16, 0), false},
    };
    for (auto& c : cases) {
        EXPECT_EQ(waveFormatPlayable(c.f), c.playable) << c.f.channels << " " << c.f.bitsPerSample;
        // open must agree with waveFormatPlayable: only 1 or 2 channels, 8 or 16 bits and a
        // nonzero rate pass.
        EXPECT_EQ(open(c.f) != 0, c.playable);
    }
    WaveFormat floatTag = pcm(2, 16, 44100);
    // A format tag of 3 is refused even though its channels, width and rate are playable.
    floatTag.formatTag = 3;
    WaveFormat badAlign = pcm(2, 16, 44100);
    badAlign.blockAlign = 0; // would divide by zero when cutting frames
    EXPECT_EQ(open(floatTag), 0u);
    EXPECT_EQ(open(badAlign), 0u);
}

TEST_F(WaveOutTest, MixerFormatPassesThroughAndReportsDone)
{
    DoneLog log;
    WaveOut s = open(pcm(2, 16, 44100), &log);
    ASSERT_NE(s, 0u);
    std::vector<uint8_t> bytes = rampBytes(300);
    WaveBuffer a, b;
    a.data = bytes.data();
    // Buffer a takes 400 bytes / 4 = 100 frames, and b takes the remaining 800 bytes, 200 frames.
    a.length = 400; // 100 frames
    b.data = bytes.data() + 400;
    b.length = uint32_t(bytes.size()) - 400;
    ASSERT_TRUE(waveOutWrite(s, &a));
    ASSERT_TRUE(waveOutWrite(s, &b));
    // Writing a buffer that is already queued fails and leaves its flags at WAVE_QUEUED.
    EXPECT_FALSE(waveOutWrite(s, &a)) << "a queued buffer cannot be written twice";
    EXPECT_EQ(a.flags.load(), uint32_t(WAVE_QUEUED));

    uint32_t sounding = 0;
    // Of 500 frames asked, only 300 sound; samples 600 to 999 must be zeroed, not left at 1234.
    auto out = mix(500, &sounding);
    EXPECT_EQ(sounding, 300u);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(out[2 * i], i);
        ASSERT_EQ(out[2 * i + 1], -i);
    }
    for (size_t i = 600; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0);
    EXPECT_EQ(log.count, 2);
    EXPECT_EQ(a.flags.load(), uint32_t(WAVE_DONE));
    // With both buffers done, the queue is empty and a further mix sounds nothing.
    mix(10, &sounding);
    EXPECT_EQ(sounding, 0u);
}

TEST_F(WaveOutTest, FramesSplitAcrossBuffersStayWhole)
{
    WaveOut s = open(pcm(2, 16, 44100));
    std::vector<uint8_t> bytes = rampBytes(10);
    WaveBuffer parts[3];
    // The cuts at bytes 3 and 21 are not multiples of the 4-byte frame, so frames 0 and 5 straddle
    // buffers; 40 bytes is the whole 10 frames.
    const uint32_t cuts[] = {0, 3, 21, 40};
    for (int i = 0; i < 3; ++i) {
        parts[i].data = bytes.data() + cuts[i];
        parts[i].length = cuts[i + 1] - cuts[i];
        waveOutWrite(s, &parts[i]);
    }
    auto out = mix(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(out[2 * i], i);
}

TEST_F(WaveOutTest, PauseHoldsTheQueueAndResetReportsIt)
{
    DoneLog log;
    WaveOut s = open(pcm(2, 16, 44100), &log);
    std::vector<uint8_t> bytes = rampBytes(100);
    WaveBuffer a, b;
    // Both buffers hold the same 100 frames, so a sample's value is also its frame index within
    // its buffer.
    a.data = b.data = bytes.data();
    a.length = b.length = uint32_t(bytes.size());
    waveOutWrite(s, &a);
    waveOutWrite(s, &b);
    waveOutPause(s);
    // sounding starts at 1 so that a mix reporting 0 frames is seen to overwrite it.
    uint32_t sounding = 1;
    mix(50, &sounding);
    EXPECT_EQ(sounding, 0u);
    EXPECT_EQ(log.count, 0);

    waveOutRestart(s);
    auto out = mix(50, &sounding);
    EXPECT_EQ(sounding, 50u);
    EXPECT_EQ(out[2 * 49], 49);
    EXPECT_EQ(log.count, 1);

    waveOutPause(s);
    // A reset reports every buffer still queued as done, here b, which brings the count to 2.
    waveOutReset(s);
    EXPECT_EQ(log.count, 2);
    EXPECT_EQ(b.flags.load(), uint32_t(WAVE_DONE));
    waveOutWrite(s, &a);
    mix(10, &sounding);
    EXPECT_EQ(sounding, 0u) << "a reset stream stays paused";
    waveOutRestart(s);
    out = mix(10, &sounding);
    EXPECT_EQ(sounding, 10u);
    // out[10] being 5 means frame 5 came from a's start, with no leftover frames of b.
    EXPECT_EQ(out[2 * 5], 5) << "the reset dropped what the converter held";
}

TEST_F(WaveOutTest, VolumeScalesEachChannel)
{
    WaveOut s = open(pcm(2, 16, 44100));
    // A new stream's volume is full on both channels.
    EXPECT_EQ(waveOutGetVolume(s), 0xFFFFFFFFu);
    std::vector<int16_t> loud(200, 20000);
    WaveBuffer buf;
    buf.data = reinterpret_cast<const uint8_t*>(loud.data());
    buf.length = uint32_t(loud.size() * 2);
    // The low word scales the left channel and the high word the right: 0x8000 of 0xFFFF takes
    // 20000 to about 10000, and 0 silences the right.
    waveOutSetVolume(s, 0x00008000); // left about half, right silent
    EXPECT_EQ(waveOutGetVolume(s), 0x8000u);
    waveOutWrite(s, &buf);
    auto out = mix(100);
    EXPECT_NEAR(out[0], 10000, 1);
    EXPECT_EQ(out[1], 0);
    // An unknown handle, here 0, reads as volume 0.
    EXPECT_EQ(waveOutGetVolume(0), 0u);
}

TEST_F(WaveOutTest, StreamsAddUpAndClip)
{
    // Two streams at 30000 sum to 60000, which the mixer clips to 32767.
    std::vector<int16_t> loud(20, 30000);
    WaveBuffer one, two;
    one.data = two.data = reinterpret_cast<const uint8_t*>(loud.data());
    one.length = two.length = uint32_t(loud.size() * 2);
    waveOutWrite(open(pcm(2, 16, 44100)), &one);
    waveOutWrite(open(pcm(2, 16, 44100)), &two);
    auto out = mix(10);
    EXPECT_EQ(out[0], 32767);
}

TEST_F(WaveOutTest, ConvertsRateChannelsAndWidth)
{
    // 22,050 Hz mono unsigned 8-bit at a constant level: twice the frames
    // come out, on both channels, at the same level in 16 bits.
    WaveOut s = open(pcm(1, 8, 22050));
    // Unsigned 8-bit samples centre on 0x80: 0xC0 - 0x80 = 64, which is 64 * 256 = 16384 in 16
    // bits; doubling the rate turns 4410 frames into 8820.
    std::vector<uint8_t> level(4410, 0xC0);
    WaveBuffer buf;
    buf.data = level.data();
    buf.length = uint32_t(level.size());
    waveOutWrite(s, &buf);
    uint32_t total = 0, sounding = 0;
    std::vector<int16_t> out;
    do {
        out = mix(1000, &sounding);
        // The level is checked only on the mix that begins at frame 2000, well inside the sound.
        if (total == 2000) {
            EXPECT_EQ(out[0], 16384);
            EXPECT_EQ(out[1], 16384);
        }
        total += sounding;
    } while (sounding > 0 && total < 100000);
    EXPECT_EQ(total, 8820u);
}

TEST_F(WaveOutTest, UnknownStreamsAreIgnored)
{
    WaveBuffer buf;
    // A handle never opened makes each call do nothing, and writing to it fails.
    EXPECT_FALSE(waveOutWrite(12345, &buf));
    waveOutPause(12345);
    waveOutRestart(12345);
    waveOutReset(12345);
    waveOutSetVolume(12345, 1);
    waveOutClose(12345);
    // With no stream open, the mix reports no sounding frames even given a null output.
    EXPECT_EQ(waveOutMix(nullptr, 10), 0u);
}

} // namespace
