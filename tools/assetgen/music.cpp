// music.cpp -- the theme tune of T-Melquist: sixteen bars in A minor over four
// patterns, written out bar by bar below, with instruments synthesized as
// single-cycle waveforms under a decay (so a loop of one cycle sustains them).
#include "tools/assetgen/music.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace AssetGen {

namespace {

constexpr double kTwoPi = 6.283185307179586;

enum Instrument : uint8_t { Lead = 1, Bass, Chords, Kick, Snare, Hat };

int8_t toSample(double v) { return int8_t(std::lround(std::clamp(v, -1.0, 1.0) * 127.0)); }

// A waveform of `cycle` samples made of the given harmonics, repeated over
// `length` samples under floor + (1 - floor) * e^(-t/tau); the last cycle loops.
ModSample tonal(const char* name, int cycle, int length, const std::vector<double>& harmonics,
                double floor, double tau, uint8_t volume)
{
    double peak = 0;
    for (double h : harmonics) peak += std::fabs(h);
    ModSample s;
    s.name = name;
    s.volume = volume;
    for (int i = 0; i < length; ++i) {
        const double phase = kTwoPi * double(i % cycle) / cycle;
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h) v += harmonics[h] * std::sin(phase * double(h + 1));
        const double env = floor + (1.0 - floor) * std::exp(-double(i) / tau);
        s.data.push_back(toSample(0.95 * env * v / peak));
    }
    s.loopStart = uint32_t(length - cycle);
    s.loopLength = uint32_t(cycle);
    return s;
}

// Percussion, played once; `noise` and `tone` mix decaying noise and a falling sine.
ModSample drum(const char* name, int length, double noise, double noiseTau, double tone,
               double toneTau, double f0, double f1, bool bright, uint8_t volume)
{
    ModSample s;
    s.name = name;
    s.volume = volume;
    uint32_t state = 0x2F6B;  // fixed seed: the same module on every build
    double phase = 0, previous = 0;
    const double rate = 8287.0;  // playback rate of C-2
    for (int i = 0; i < length; ++i) {
        state = state * 1664525u + 1013904223u;
        double white = double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
        if (bright) {  // a first difference takes the low end out of the hats
            const double d = white - previous;
            previous = white;
            white = 0.5 * d;
        }
        const double f = f0 * std::pow(f1 / f0, double(i) / length);
        phase += kTwoPi * f / rate;
        double v = noise * white * std::exp(-i / noiseTau) + tone * std::sin(phase) * std::exp(-i / toneTau);
        if (i < 2) v = 0;  // samples conventionally start with a silent word
        s.data.push_back(toSample(v));
    }
    return s;
}

std::vector<ModSample> instruments()
{
    return {
        tonal("lead", 32, 4096, {1.0, 0.3, 0.35, 0.1, 0.15}, 0.3, 1200, 44),
        tonal("bass", 64, 4096, {1.0, 0.5, 0.25, 0.12}, 0.45, 1500, 50),
        tonal("chords", 32, 2048, {1.0, 0.2, 0.11, 0.0, 0.04}, 0.15, 500, 26),
        drum("kick", 1400, 0.1, 60, 1.0, 350, 140, 45, false, 52),
        drum("snare", 1400, 0.7, 250, 0.5, 150, 190, 170, false, 30),
        drum("hat", 600, 1.0, 90, 0.0, 1, 1, 1, true, 22),
    };
}

// MIDI note of a name such as "G#4"; -1 for anything else.
int midiOf(const std::string& name)
{
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return -1;
    int semitone = base[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    }
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return -1;
    return (name[at] - '0' + 1) * 12 + semitone;
}

// A note of an instrument whose waveform cycle puts tracker octave 1 at
// `lowestOctave` (musical octaves, C4 = 60).
ModCell noteCell(int midi, Instrument instrument, int lowestOctave)
{
    ModCell c;
    c.period = modPeriod(midi / 12 - 1 - lowestOctave + 1, midi % 12);
    c.sample = instrument;
    return c;
}

struct Bar {
    const char* melody;  // sixteen steps: a note, "." to hold, "-" to stop
    int root;            // MIDI note of the chord root, bass octave
    int third;           // semitones from the root: 3 minor, 4 major
};

// The tune. Four bars per pattern; each bar is four beats of four steps.
const Bar kBars[16] = {
    {"A4 . . . E5 . . . D5 . C5 . B4 . C5 .", 45, 3},   // Am
    {"A4 . . . . . . . F4 . A4 . C5 . . .", 41, 4},     // F
    {"G4 . . . E5 . . . D5 . E5 . G5 . . .", 48, 4},    // C
    {"D5 . . . . . . . B4 . . . - . . .", 43, 4},       // G
    {"A4 . . . E5 . . . D5 . C5 . B4 . A4 .", 45, 3},   // Am
    {"C5 . . . A4 . . . F5 . E5 . C5 . . .", 41, 4},    // F
    {"E5 . . . G5 . E5 . D5 . C5 . D5 . . .", 48, 4},   // C
    {"B4 . . . . . . . G#4 . . . - . . .", 40, 4},      // E
    {"C5 . A4 . C5 . F5 . E5 . . . C5 . . .", 41, 4},   // F
    {"D5 . B4 . D5 . G5 . F5 . . . D5 . . .", 43, 4},   // G
    {"E5 . . . B4 . . . G4 . B4 . E5 . . .", 40, 3},    // Em
    {"C5 . . . . . . . A4 . . . - . . .", 45, 3},       // Am
    {"F5 . . . E5 . D5 . A4 . . . D5 . F5 .", 38, 3},   // Dm
    {"G5 . . . F5 . D5 . B4 . . . D5 . . .", 43, 4},    // G
    {"E5 . . . B4 . G#4 . E4 . . . G#4 . B4 .", 40, 4}, // E
    {"A4 . . . . . . . . . . . - . . .", 45, 3},        // Am, back to the top
};

void writeBar(ModPattern& pattern, int firstRow, const Bar& bar, bool lastBar)
{
    std::istringstream steps(bar.melody);
    std::string step;
    for (int i = 0; i < 16 && steps >> step; ++i) {
        ModCell& c = pattern[size_t(firstRow + i)][0];
        if (step == "-") {
            c.effect = 0xC;  // volume 0: the note stops
        } else if (step != ".") {
            c = noteCell(midiOf(step), Lead, 3);
        }
    }
    // Bass: root, root, fifth, octave.
    const int bassSteps[4][2] = {{0, 0}, {6, 0}, {8, 7}, {12, 12}};
    for (const auto& b : bassSteps) pattern[size_t(firstRow + b[0])][1] = noteCell(bar.root + b[1], Bass, 2);
    // Broken chord in eighths, an octave above the bass.
    const int chord[4] = {bar.root + 12, bar.root + 12 + bar.third, bar.root + 19, bar.root + 24};
    const int shape[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    for (int e = 0; e < 8; ++e) pattern[size_t(firstRow + 2 * e)][2] = noteCell(chord[shape[e]], Chords, 3);
    // Drums: kick, hats, a light snare; the last bar of the song rolls back in.
    auto hit = [&](int row, Instrument drumKind, int octave, int volume) {
        ModCell& c = pattern[size_t(firstRow + row)][3];
        c.period = modPeriod(octave, 0);
        c.sample = drumKind;
        if (volume >= 0) {
            c.effect = 0xC;
            c.param = uint8_t(volume);
        }
    };
    hit(0, Kick, 2, -1);
    hit(4, Hat, 3, -1);
    hit(8, Snare, 2, -1);
    hit(10, Hat, 3, 12);
    hit(12, Hat, 3, -1);
    if (lastBar) {
        hit(13, Snare, 2, 16);
        hit(14, Snare, 2, 24);
        hit(15, Snare, 2, 32);
    }
}

} // namespace

ModSong makeThemeSong()
{
    ModSong song;
    song.title = "T-Melquist theme";
    song.samples = instruments();
    song.patterns.resize(4);
    for (int b = 0; b < 16; ++b) writeBar(song.patterns[size_t(b / 4)], (b % 4) * 16, kBars[b], b == 15);
    // Speed 7 ticks a row at 125 beats a minute: an unhurried 107 beats.
    ModCell& speed = song.patterns[0][0][2];
    speed.effect = 0xF;
    speed.param = 7;
    ModCell& tempo = song.patterns[0][0][1];
    tempo.effect = 0xF;
    tempo.param = 125;
    song.order = {0, 1, 2, 3};
    return song;
}

} // namespace AssetGen
