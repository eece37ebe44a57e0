// sound_effects.cpp -- the five effects: a fanfare for challenges, a chime for
// rows, a rising double ding for combos, the big four-row jingle and a falling
// game-over line.
#include "tools/assetgen/sound_effects.h"

#include "tools/assetgen/synth.h"

namespace AssetGen {

namespace {

constexpr double kRate = kEffectRate;

// Soft square-like colour: odd harmonics only.
const std::vector<double> kReed{1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.12};
// Round colour for the game-over line.
const std::vector<double> kFlute{1.0, 0.25, 0.11, 0.05};
// A struck bar: inharmonic partials.
const std::vector<double> kBell{1.0, 0.5, 0.3, 0.15};
const std::vector<double> kBellRatios{1.0, 2.76, 5.40, 8.93};

std::vector<double> buffer(double seconds) { return std::vector<double>(size_t(seconds * kRate), 0.0); }

Tone note(int midi, double start, double length, double amp, double decay,
          const std::vector<double>& partials)
{
    Tone t;
    t.freq = noteFreq(midi);
    t.start = start;
    t.length = length;
    t.amp = amp;
    t.decay = decay;
    t.partials = partials;
    return t;
}

Tone bell(int midi, double start, double length, double amp, double decay)
{
    Tone t = note(midi, start, length, amp, decay, kBell);
    t.ratios = kBellRatios;
    t.attack = 0.002;
    return t;
}

std::vector<int16_t> achievement()
{
    auto buf = buffer(1.0);
    const int steps[] = {72, 76, 79, 84};  // C E G C, climbing
    for (int i = 0; i < 4; ++i)
        addTone(buf, kRate, note(steps[i], 0.09 * i, 1.0 - 0.09 * i, 0.5, 3.0 + i, kReed));
    addTone(buf, kRate, bell(96, 0.36, 0.64, 0.25, 5.0));
    addTone(buf, kRate, bell(100, 0.45, 0.55, 0.18, 6.0));
    return toPcm16(buf, 0.8);
}

std::vector<int16_t> lines()
{
    auto buf = buffer(0.25);
    addTone(buf, kRate, bell(81, 0.0, 0.25, 0.6, 14.0));
    addTone(buf, kRate, bell(88, 0.03, 0.22, 0.3, 16.0));
    addNoise(buf, kRate, 0.0, 0.02, 0.15, 250.0, 0x51ED);
    return toPcm16(buf, 0.6);
}

std::vector<int16_t> combo()
{
    auto buf = buffer(0.4);
    addTone(buf, kRate, bell(88, 0.0, 0.2, 0.6, 10.0));
    addTone(buf, kRate, bell(93, 0.14, 0.26, 0.7, 9.0));
    return toPcm16(buf, 0.7);
}

std::vector<int16_t> bigJingle()
{
    auto buf = buffer(1.35);
    // Two short pick-up chords, then the long resolved chord with a rising sweep.
    const int pickUp1[] = {67, 71, 74};
    const int pickUp2[] = {69, 72, 76};
    const int finale[] = {72, 76, 79, 84};
    for (int m : pickUp1) addTone(buf, kRate, note(m, 0.0, 0.14, 0.3, 6.0, kReed));
    for (int m : pickUp2) addTone(buf, kRate, note(m, 0.16, 0.14, 0.3, 6.0, kReed));
    for (int m : finale) addTone(buf, kRate, note(m, 0.34, 1.0, 0.3, 2.2, kReed));
    Tone sweep = note(60, 0.30, 0.5, 0.25, 3.0, kFlute);
    sweep.glide = 4.0;
    addTone(buf, kRate, sweep);
    addTone(buf, kRate, bell(96, 0.34, 1.0, 0.2, 3.0));
    addNoise(buf, kRate, 0.34, 0.3, 0.08, 12.0, 0x7A11);
    return toPcm16(buf, 0.85);
}

std::vector<int16_t> gameOver()
{
    auto buf = buffer(1.4);
    const int fall[] = {76, 75, 74, 73};  // a chromatic walk down
    for (int i = 0; i < 4; ++i)
        addTone(buf, kRate, note(fall[i], 0.18 * i, 0.2, 0.45, 3.0, kFlute));
    Tone last = note(72, 0.72, 0.68, 0.5, 2.0, kFlute);
    last.vibrato = 0.012;
    last.glide = 0.94;
    addTone(buf, kRate, last);
    addTone(buf, kRate, note(48, 0.72, 0.68, 0.35, 2.5, kFlute));
    return toPcm16(buf, 0.75);
}

} // namespace

std::vector<SoundEffect> makeSoundEffects()
{
    return {
        {"wavAchiev", achievement()},
        {"wavLines", lines()},
        {"wavCombo", combo()},
        {"wavTMelquist", bigJingle()},
        {"wavGameOver", gameOver()},
    };
}

} // namespace AssetGen
