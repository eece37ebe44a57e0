// mod_writer.h -- four-channel ProTracker modules ("M.K."): 31 sample slots,
// 64-row patterns, 8-bit signed samples.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace AssetGen {

constexpr int kModChannels = 4;
constexpr int kModRows = 64;

struct ModSample {
    std::string name;          // at most 22 characters are kept
    std::vector<int8_t> data;  // an odd length gets one zero byte more
    uint8_t volume = 64;       // 0..64
    uint32_t loopStart = 0;    // bytes, even
    uint32_t loopLength = 0;   // bytes, even; 0 plays the sample once
};

// One note slot: period 0 keeps the note playing, sample 0 keeps the instrument.
struct ModCell {
    uint16_t period = 0;
    uint8_t sample = 0;  // 1..31
    uint8_t effect = 0;  // 0x0..0xF
    uint8_t param = 0;
};

using ModPattern = std::array<std::array<ModCell, kModChannels>, kModRows>;

struct ModSong {
    std::string title;
    std::vector<ModSample> samples;   // up to 31
    std::vector<ModPattern> patterns; // up to 64
    std::vector<uint8_t> order;       // 1..128 pattern numbers
};

// Amiga period of a note, octave 1..3 and semitone 0..11 (C = 0); 0 outside.
uint16_t modPeriod(int octave, int semitone);

// The module file, or an empty string when the song does not fit the format.
std::string encodeMod(const ModSong& song);

} // namespace AssetGen
