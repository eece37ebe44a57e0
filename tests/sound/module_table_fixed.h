// Real-shaped modules of the fixed-layout formats the module check walks:
// MultiTracker, Scream Tracker 2, UltraTracker, Farandole, Asylum,
// ProTracker and the 15-sample Soundtracker. Each has a few samples with
// data and two patterns with notes, laid out as the tracker writes them;
// `lying` has the last sample declare far more frames than it stores.
#pragma once
#include "module_builders.h"

namespace sound_test {

// Frames a lying sample declares: far past any of these small modules.
constexpr uint32_t kLyingFrames = 0x100000;

// A signed 8-bit square wave of `frames` frames, `period` frames a cycle.
inline std::vector<uint8_t> tone(uint32_t frames, uint32_t period)
{
    std::vector<uint8_t> out(frames);
    for (uint32_t i = 0; i < frames; ++i)
        out[i] = uint8_t((i % period) < period / 2 ? 0x50 : 0xB0);
    return out;
}

inline void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The sample lengths the fixed-layout modules below store.
inline constexpr uint32_t kFixedLengths[] = {600, 400, 256};

// MultiTracker: 4 channels, 3 tracks of notes (track 0 is the empty one the
// format implies), 2 patterns, a two-line comment, 3 samples.
inline std::vector<uint8_t> mtmModule(bool lying)
{
    std::vector<uint8_t> m;
    putText(m, "MTM", 3);
    m.push_back(0x10); // version 1.0
    putText(m, "mtm test", 20);
    putLe(m, 3, 2);  // tracks
    m.push_back(1);  // last pattern
    m.push_back(1);  // last order
    putLe(m, 80, 2); // comment: two lines of 40
    m.push_back(3);  // samples
    m.push_back(0);
    m.push_back(64); // rows a track
    m.push_back(4);  // channels
    for (int c = 0; c < 32; ++c)
        m.push_back(c % 4 == 0 || c % 4 == 3 ? 3 : 12);
    for (int i = 0; i < 3; ++i) {
        putText(m, "sample", 22);
        putLe(m, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putLe(m, 0, 4);
        putLe(m, i == 2 ? kFixedLengths[i] : 0, 4); // the last loops
        m.push_back(0);
        m.push_back(64);
        m.push_back(0); // 8-bit
    }
    std::vector<uint8_t> order(128, 0);
    order[1] = 1;
    append(m, order);
    // Tracks 1 to 3: a note every 16 rows, played by samples 1 to 3.
    for (int t = 1; t <= 3; ++t)
        for (int row = 0; row < 64; ++row) {
            const bool note = row % 16 == 0;
            m.push_back(uint8_t(note ? (24 + t) << 2 : 0));
            m.push_back(uint8_t(note ? t << 4 : 0));
            m.push_back(0);
        }
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 32; ++c)
            putLe(m, c < 2 ? uint32_t(1 + p + c) : 0, 2);
    putText(m, "written by the module table", 40);
    putText(m, "for the module check", 40);
    for (uint32_t length : kFixedLengths)
        append(m, tone(length, 32));
    return m;
}

// Scream Tracker 2: 31 sample slots of which 3 are used, 2 patterns of
// 4 channels, each sample on a paragraph of its own.
inline std::vector<uint8_t> stmModule(bool lying)
{
    std::vector<uint8_t> m;
    putText(m, "stm test", 20);
    putText(m, "!Scream!", 8);
    for (uint8_t v : {0x1A, 2, 2, 21, 0x60, 2, 64})
        m.push_back(v); // type, version 2.21, speed 6, patterns, volume
    m.resize(m.size() + 13, 0);
    for (int i = 0; i < 31; ++i) {
        const bool used = i < 3;
        putText(m, used ? "sample.smp" : "", 12);
        m.push_back(0);
        m.push_back(0);
        putLe(m, 0, 2);
        putLe(m, !used ? 0 : i == 2 && lying ? 0xFFFF : kFixedLengths[i], 2);
        putLe(m, 0, 2);
        putLe(m, 0xFFFF, 2); // no loop
        m.push_back(used ? 64 : 0);
        m.push_back(0);
        putLe(m, 8448, 2);
        putLe(m, 0, 4);
        putLe(m, 0, 2);
    }
    std::vector<uint8_t> order(128, 99); // 99 ends the song
    order[0] = 0;
    order[1] = 1;
    append(m, order);
    for (int p = 0; p < 2; ++p)
        for (int row = 0; row < 64; ++row)
            for (int c = 0; c < 4; ++c) {
                const bool note = c < 2 && row % 8 == 0;
                const int sample = 1 + (p + c + row / 8) % 3;
                for (uint8_t v : {uint8_t(note ? 0x20 + row / 8 : 0xFF), uint8_t(note ? sample << 3 : 0x01),
                                  uint8_t(note ? 0x60 : 0x80), uint8_t(0)})
                    m.push_back(v);
            }
    for (uint32_t length : kFixedLengths) {
        padToParagraph(m);
        append(m, tone(length, 32));
    }
    return m;
}

// UltraTracker 1.6: a line of song text, 3 samples, 4 channels of 2
// patterns, each track packed with repeated empty events.
inline std::vector<uint8_t> ultModule(bool lying)
{
    std::vector<uint8_t> m;
    putText(m, "MAS_UTrack_V004", 15);
    putText(m, "ult test", 32);
    m.push_back(1); // lines of song text
    putText(m, "written by the module table", 32);
    m.push_back(3);
    uint32_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t length = i == 2 && lying ? kLyingFrames : kFixedLengths[i];
        putText(m, "sample", 32);
        putText(m, "SAMPLE.WAV", 12);
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        putLe(m, at, 4); // where it lies in the sound card's memory
        putLe(m, at + length, 4);
        at += length;
        m.push_back(255); // volume
        m.push_back(0);   // 8-bit, no loop
        putLe(m, 8363, 2);
        putLe(m, 0, 2);
    }
    std::vector<uint8_t> order(256, 255);
    order[0] = 0;
    order[1] = 1;
    append(m, order);
    m.push_back(3); // channels - 1
    m.push_back(1); // patterns - 1
    for (uint8_t pan : {3, 12, 12, 3})
        m.push_back(pan);
    // Channel by channel, pattern by pattern: a note on row 0, then the
    // other 63 rows as one repeated empty event.
    for (int c = 0; c < 4; ++c)
        for (int p = 0; p < 2; ++p) {
            for (uint8_t v : {uint8_t(37 + c), uint8_t(1 + (c + p) % 3), uint8_t(0), uint8_t(0), uint8_t(0)})
                m.push_back(v);
            for (uint8_t v : {0xFC, 63, 0, 0, 0, 0, 0})
                m.push_back(v);
        }
    for (uint32_t length : kFixedLengths)
        append(m, tone(length, 32));
    return m;
}

// Farandole: 16 channels, a song text, 2 patterns of 32 rows, 3 samples
// marked in the sample map, each header followed by its data.
inline std::vector<uint8_t> farModule(bool lying)
{
    constexpr int kRows = 32;
    constexpr uint32_t kText = 132;
    std::vector<uint8_t> m;
    putText(m, "FAR\xFE", 4);
    putText(m, "far test", 40);
    putText(m, "\r\n\x1A", 3);
    putLe(m, 869 + kText, 2); // the header's length
    m.push_back(0x10);         // version 1.0
    m.resize(m.size() + 16, 1); // channels on
    m.resize(m.size() + 9, 0);
    m.push_back(4); // speed
    for (int c = 0; c < 16; ++c)
        m.push_back(c % 2 ? 12 : 3);
    m.resize(m.size() + 4, 0);
    putLe(m, kText, 2);
    putText(m, "written by the module table", kText);
    std::vector<uint8_t> order(256, 0xFF);
    order[0] = 0;
    order[1] = 1;
    append(m, order);
    m.push_back(2); // patterns
    m.push_back(2); // song length
    m.push_back(0); // loop to
    for (int p = 0; p < 256; ++p)
        putLe(m, p < 2 ? 2 + kRows * 16 * 4 : 0, 2);
    for (int p = 0; p < 2; ++p) {
        m.push_back(kRows);
        m.push_back(4);
        for (int row = 0; row < kRows; ++row)
            for (int c = 0; c < 16; ++c) {
                const bool note = c < 2 && row % 8 == 0;
                for (uint8_t v : {uint8_t(note ? 13 + row / 8 : 0), uint8_t((p + c + row / 8) % 3),
                                  uint8_t(note ? 0x0F : 0), uint8_t(0)})
                    m.push_back(v);
            }
    }
    for (uint8_t v : {0x07, 0, 0, 0, 0, 0, 0, 0})
        m.push_back(v); // samples 1 to 3
    for (int i = 0; i < 3; ++i) {
        putText(m, "sample", 32);
        putLe(m, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        m.push_back(0);
        m.push_back(15); // volume
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        m.push_back(0); // 8-bit
        m.push_back(0); // no loop
        append(m, tone(kFixedLengths[i], 32));
    }
    return m;
}

// Asylum: 8 channels, 64 sample slots of which 3 are used, 2 patterns.
inline std::vector<uint8_t> asyModule(bool lying)
{
    std::vector<uint8_t> m;
    putText(m, "ASYLUM Music Format V1.0", 32);
    m.push_back(6);   // speed
    m.push_back(125); // tempo
    m.push_back(3);   // samples
    m.push_back(2);   // patterns
    m.push_back(2);   // orders
    m.push_back(0);   // restart
    std::vector<uint8_t> order(256, 0);
    order[1] = 1;
    append(m, order);
    for (int i = 0; i < 64; ++i) {
        const bool used = i < 3;
        putText(m, used ? "sample" : "", 22);
        m.push_back(0);           // finetune
        m.push_back(used ? 64 : 0); // volume
        m.push_back(0);
        putLe(m, !used ? 0 : i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putLe(m, 0, 4);
        putLe(m, 0, 4);
    }
    for (int p = 0; p < 2; ++p)
        for (int row = 0; row < 64; ++row)
            for (int c = 0; c < 8; ++c) {
                const bool note = c < 2 && row % 8 == 0;
                for (uint8_t v : {uint8_t(note ? 37 + row / 8 : 0), uint8_t(note ? 1 + (p + c) % 3 : 0), uint8_t(0),
                                  uint8_t(0)})
                    m.push_back(v);
            }
    for (uint32_t length : kFixedLengths)
        append(m, tone(length, 32));
    return m;
}

// A ProTracker module of 31 sample slots ("M.K."), or a Soundtracker one of
// 15 with no signature: 3 samples used, printable names, 2 patterns of 4
// channels.
inline std::vector<uint8_t> amigaModule(int slots, bool lying)
{
    std::vector<uint8_t> m;
    putText(m, slots == 15 ? "soundtracker test" : "protracker test", 20);
    for (int i = 0; i < slots; ++i) {
        const bool used = i < 3;
        putText(m, used ? "st-01:sample" : "", 22);
        putBe(m, !used ? 0 : i == 2 && lying ? 0x8000 : kFixedLengths[i] / 2, 2);
        m.push_back(0);
        m.push_back(used ? 64 : 0);
        putBe(m, 0, 2);
        putBe(m, 1, 2); // no loop
    }
    m.push_back(2);                       // song length
    m.push_back(slots == 15 ? 0x78 : 127); // the restart byte each tracker writes
    std::vector<uint8_t> order(128, 0);
    order[1] = 1;
    append(m, order);
    if (slots == 31)
        putText(m, "M.K.", 4);
    for (int p = 0; p < 2; ++p)
        for (int row = 0; row < 64; ++row)
            for (int c = 0; c < 4; ++c) {
                const bool note = c < 2 && row % 8 == 0;
                const int period = note ? 428 : 0;
                const int sample = note ? 1 + (p + c) % 3 : 0;
                m.push_back(uint8_t((sample & 0xF0) | period >> 8));
                m.push_back(uint8_t(period));
                m.push_back(uint8_t((sample & 0x0F) << 4));
                m.push_back(0);
            }
    for (uint32_t length : kFixedLengths)
        append(m, tone(length, 32));
    return m;
}

inline std::vector<uint8_t> m15Module(bool lying) { return amigaModule(15, lying); }
inline std::vector<uint8_t> modTableModule(bool lying) { return amigaModule(31, lying); }

} // namespace sound_test
