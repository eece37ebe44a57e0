// synth.h -- a tiny additive synthesizer for the game's sound effects and the
// music's instruments. Deterministic: the only noise is a fixed-seed generator.
#pragma once
#include <cstdint>
#include <vector>

namespace AssetGen {

// One note: a sum of harmonics under an attack and an exponential decay.
struct Tone {
    double freq = 440.0;      // Hz at the start
    double glide = 1.0;       // frequency factor reached at the end of the note
    double start = 0.0;       // seconds
    double length = 0.2;      // seconds; the note fades out over its last 10 ms
    double amp = 0.5;
    double attack = 0.005;    // seconds
    double decay = 4.0;       // amplitude falls by e every 1/decay seconds
    double vibrato = 0.0;     // depth as a frequency factor (0.01 = 1%)
    std::vector<double> partials{1.0};  // amplitudes of harmonics 1, 2, 3, ...
    std::vector<double> ratios;         // optional frequency ratios (bells); else 1, 2, 3, ...
};

// Adds the tone into buf (rate samples per second), growing nothing past buf's end.
void addTone(std::vector<double>& buf, double rate, const Tone& tone);

// Adds decaying white noise (a click, a hat) from a fixed-seed generator.
void addNoise(std::vector<double>& buf, double rate, double start, double length,
              double amp, double decay, uint32_t seed);

// Scales buf so that its peak is `peak` (0..1) and converts to 16-bit samples.
std::vector<int16_t> toPcm16(const std::vector<double>& buf, double peak);

// Frequency of a MIDI note number (69 = A 440 Hz).
double noteFreq(int midi);

} // namespace AssetGen
