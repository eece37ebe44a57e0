// sound_files_test.cpp -- the generated WAV effects and the music module keep
// to the layouts the game's players accept.
#include "tools/assetgen/mod_writer.h"
#include "tools/assetgen/music.h"
#include "tools/assetgen/sound_effects.h"
#include "tools/assetgen/wav_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

uint32_t u32le(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

// Each byte is cast to uint8_t before shifting, so a byte above 0x7F cannot sign-extend into the
// result.
uint16_t u16le(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8); }
// Big-endian, the byte order of the MOD header fields and pattern periods read below.
uint16_t u16be(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) << 8 | uint8_t(s[at + 1])); }

TEST(WavWriter, WritesTheCanonicalHeaderAndLittleEndianSamples)
{
    // Three samples at 22050 Hz give 6 data bytes after the 44-byte header.
    const std::string wav = AssetGen::encodeWav({1, -2, 0x1234}, 22050);
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus 6 data bytes.
    EXPECT_EQ(u32le(wav, 4), 36u + 6u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32le(wav, 16), 16u);
    EXPECT_EQ(u16le(wav, 20), 1);      // PCM
    EXPECT_EQ(u16le(wav, 22), 1);      // mono
    EXPECT_EQ(u32le(wav, 24), 22050u);
    // Byte rate = 22050 Hz × 1 channel × 2 bytes = 44100, and block align = 2.
    EXPECT_EQ(u32le(wav, 28), 44100u);
    EXPECT_EQ(u16le(wav, 32), 2);
    EXPECT_EQ(u16le(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32le(wav, 40), 6u);
    EXPECT_EQ(u16le(wav, 44), 1);
    // -2 as a 16-bit two's-complement value is 0xFFFE, stored low byte first.
    EXPECT_EQ(u16le(wav, 46), 0xFFFE);
    EXPECT_EQ(u16le(wav, 48), 0x1234);
}

TEST(SoundEffects, FiveNamedEffectsWithinTheQueuedBound)
{
    const auto effects = AssetGen::makeSoundEffects();
    const char* names[] = {"wavAchiev", "wavLines", "wavCombo", "wavTMelquist", "wavGameOver"};
    ASSERT_EQ(effects.size(), 5u);
    for (size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(effects[i].entry, names[i]);
        // Samples are 16-bit, so each takes 2 bytes.
        const size_t bytes = effects[i].samples.size() * 2;
        EXPECT_GT(bytes, 0u);
        EXPECT_LE(bytes, 64000u);
        int peak = 0;
        // Converting to int before abs keeps -32768 from overflowing. A peak of 32767 or more
        // counts as clipping.
        for (int16_t s : effects[i].samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 10000) << "audible";
        EXPECT_LT(peak, 32767) << "no clipping";
    }
}

TEST(SoundEffects, AreTheSameOnEveryRun)
{
    const auto a = AssetGen::makeSoundEffects();
    const auto b = AssetGen::makeSoundEffects();
    // Only the samples are compared, index by index.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].samples, b[i].samples);
}

TEST(ModWriter, LaysOutHeadPatternsAndSamples)
{
    AssetGen::ModSong song;
    song.title = "a title longer than twenty characters";
    AssetGen::ModSample s;
    s.name = "one";
    s.data = {0, 0, 10, 20, 30};  // odd: padded to 6 bytes
    s.volume = 40;
    s.loopStart = 2;
    s.loopLength = 4;
    song.samples = {s};
    song.patterns.resize(2);
    // Pattern 1, row 3, channel 0 plays sample 1 at modPeriod(2, 0), which is 428, with effect 0xC
    // and parameter 0x20.
    song.patterns[1][3][0] = {AssetGen::modPeriod(2, 0), 1, 0xC, 0x20};
    song.order = {1, 0, 1};
    const std::string mod = AssetGen::encodeMod(song);
    // 1084 header bytes, plus 2 patterns of 64 rows × 4 channels × 4 bytes, plus 6 padded sample
    // bytes.
    ASSERT_EQ(mod.size(), 1084u + 2 * 1024u + 6u);
    EXPECT_EQ(mod.substr(0, 20), "a title longer than ");
    EXPECT_EQ(mod.substr(20, 3), std::string("one"));
    // Sample 1's record starts at 20 and its length sits at 20 + 22. The 6 padded bytes are 3
    // words; the loop start of 2 bytes is 1 word and the loop length of 4 bytes is 2 words.
    EXPECT_EQ(u16be(mod, 42), 3);   // length in words
    EXPECT_EQ(mod[45], 40);         // volume
    EXPECT_EQ(u16be(mod, 46), 1);   // loop start in words
    EXPECT_EQ(u16be(mod, 48), 2);   // loop length in words
    // Sample 2's record starts at 50, so its loop length field is at 50 + 28.
    EXPECT_EQ(u16be(mod, 20 + 30 + 28), 1) << "an empty slot has a one-word loop";
    // The order length at 950 is 3, and the orders 1, 0, 1 start at 952.
    EXPECT_EQ(uint8_t(mod[950]), 3);
    EXPECT_EQ(mod.substr(952, 3), std::string("\x01\x00\x01", 3));
    EXPECT_EQ(mod.substr(1080, 4), "M.K.");
    const size_t cell = 1084 + 1024 + 3 * 16;  // pattern 1, row 3, channel 0
    EXPECT_EQ(uint8_t(mod[cell]), 0x01);    // sample high nibble 0, period high 1
    EXPECT_EQ(uint8_t(mod[cell + 1]), 0xAC); // 428 = 0x1AC
    // The high nibble holds the sample number's low nibble, 1, and the low nibble holds effect C.
    EXPECT_EQ(uint8_t(mod[cell + 2]), 0x1C);
    EXPECT_EQ(uint8_t(mod[cell + 3]), 0x20);
    // Sample data follow the last pattern: 0, 0, 10, 20, 30 and one zero pad byte.
    EXPECT_EQ(mod.substr(mod.size() - 6), std::string("\0\0\x0a\x14\x1e\0", 6));
}

TEST(ModWriter, RefusesWhatTheFormatCannotHold)
{
    AssetGen::ModSong good;
    good.patterns.resize(1);
    good.order = {0};
    // The baseline encodes, so each rejection below comes from its single change.
    ASSERT_FALSE(AssetGen::encodeMod(good).empty());

    AssetGen::ModSong unreached = good;
    unreached.patterns.resize(2);
    // Pattern 1 appears in no order slot.
    EXPECT_TRUE(AssetGen::encodeMod(unreached).empty());
    AssetGen::ModSong noOrder = good;
    noOrder.order.clear();
    EXPECT_TRUE(AssetGen::encodeMod(noOrder).empty());
    AssetGen::ModSong loud = good;
    loud.samples.resize(1);
    loud.samples[0].data.assign(4, 0);
    loud.samples[0].volume = 65;
    // A volume of 65 exceeds the 64 the header check allows.
    EXPECT_TRUE(AssetGen::encodeMod(loud).empty());
    AssetGen::ModSong loopPastEnd = good;
    loopPastEnd.samples.resize(1);
    loopPastEnd.samples[0].data.assign(4, 0);
    loopPastEnd.samples[0].loopStart = 2;
    loopPastEnd.samples[0].loopLength = 4;
    // A loop start of 2 plus a loop length of 4 reaches byte 6 of 4-byte data.
    EXPECT_TRUE(AssetGen::encodeMod(loopPastEnd).empty());
    // Octave 4 gives period 0, the value ThemeSong's test treats as no note.
    EXPECT_EQ(AssetGen::modPeriod(4, 0), 0);
    EXPECT_EQ(AssetGen::modPeriod(3, 11), 113);
}

TEST(ThemeSong, FitsTheFormatAndStaysSmall)
{
    const AssetGen::ModSong song = AssetGen::makeThemeSong();
    const std::string mod = AssetGen::encodeMod(song);
    ASSERT_FALSE(mod.empty());
    EXPECT_LT(mod.size(), 64u * 1024u);
    EXPECT_EQ(mod, AssetGen::encodeMod(AssetGen::makeThemeSong())) << "reproducible";
    // Every note the tune plays has a period of the three octaves.
    for (const auto& pattern : song.patterns)
        for (const auto& row : pattern)
            for (const auto& c : row)
                if (c.sample) {
                    // Cells with sample 0 are skipped. Every cell that plays a sample needs a
                    // nonzero period.
                    EXPECT_NE(c.period, 0);
                }
}

} // namespace
