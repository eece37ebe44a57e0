// synth.cpp -- additive tones and noise for generated sounds.
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

namespace AssetGen {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

// Each sample is computed from its index i within the note, so t, progress and the envelope start
// at zero at tone.start wherever that lands in buf; samples before buf's start are skipped and the
// loop stops at buf's end.
void addTone(std::vector<double>& buf, double rate, const Tone& tone)
{
    const long first = long(tone.start * rate);
    const long count = long(tone.length * rate);
    // A 10 ms linear fade-out: at 44100 Hz that is 441 samples, so the last sample is scaled by
    // 1/441.
    const double fade = 0.010 * rate;
    // One running phase per partial; accumulating phase, rather than computing sin(2πft), keeps
    // the wave continuous while freq glides or wobbles.
    std::vector<double> phases(tone.partials.size(), 0.0);
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at < 0) continue;
        if (size_t(at) >= buf.size()) break;
        const double t = double(i) / rate;
        const double progress = double(i) / double(count);
        // Exponential glide: with freq 440 and glide 0.5, the halfway sample sounds at 440 ×
        // 0.5^0.5 ≈ 311 Hz.
        double freq = tone.freq * std::pow(tone.glide, progress);
        if (tone.vibrato > 0) freq *= 1.0 + tone.vibrato * std::sin(kTwoPi * 5.5 * t);
        double env = std::exp(-tone.decay * t);
        // Linear ramp from 0 at the first sample, meeting the decay curve at tone.attack seconds.
        if (t < tone.attack) env *= t / tone.attack;
        const double left = double(count - i);
        if (left < fade) env *= left / fade;
        double v = 0;
        for (size_t h = 0; h < tone.partials.size(); ++h) {
            // Partials past the end of ratios fall back to the harmonic number h + 1.
            const double ratio = h < tone.ratios.size() ? tone.ratios[h] : double(h + 1);
            const double f = freq * ratio;
            if (f >= rate / 2) continue;  // keep clear of aliasing
            phases[h] += kTwoPi * f / rate;
            // Higher partials die faster, as in struck and plucked sounds.
            v += tone.partials[h] * std::sin(phases[h]) * std::exp(-0.6 * double(h) * t * tone.decay);
        }
        buf[size_t(at)] += tone.amp * env * v;
    }
}

// A linear congruential generator restarted from seed on each call, so equal seeds give identical
// noise.
void addNoise(std::vector<double>& buf, double rate, double start, double length,
              double amp, double decay, uint32_t seed)
{
    const long first = long(start * rate);
    const long count = long(length * rate);
    uint32_t state = seed;
    for (long i = 0; i < count; ++i) {
        const long at = first + i;
        if (at < 0) continue;
        if (size_t(at) >= buf.size()) break;
        state = state * 1664525u + 1013904223u;
        // Takes the top 24 bits of the state and maps them to [-1, 1).
        const double white = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
        buf[size_t(at)] += amp * white * std::exp(-decay * double(i) / rate);
    }
}

// Normalises to the loudest sample: with peak 0.9 and a maximum of 2.0 the scale is 0.45, so that
// sample becomes 0.9, or 29490. A silent buffer gets scale 0 and stays all zeros.
std::vector<int16_t> toPcm16(const std::vector<double>& buf, double peak)
{
    double maxAbs = 0;
    for (double v : buf) maxAbs = std::max(maxAbs, std::fabs(v));
    const double scale = maxAbs > 0 ? peak / maxAbs : 0;
    std::vector<int16_t> out(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(buf[i] * scale, -1.0, 1.0) * 32767.0));
    return out;
}

double noteFreq(int midi)
{
    // Equal temperament: each semitone multiplies by 2^(1/12), so MIDI 81 gives 880 Hz.
    return 440.0 * std::pow(2.0, double(midi - 69) / 12.0);
}

} // namespace AssetGen
