// Real-shaped modules of the formats reached through pointers or a
// container: STMIK, Imago Orpheus, and an Unreal package holding a
// ProTracker module. Each has a few samples with data and two patterns with
// notes; `lying` has the last sample declare far more frames than it stores.
#pragma once
#include "module_table_chunked.h"

namespace sound_test {

// STMIK 0.2, as STM2STX 1.0 writes it: paragraph pointers to the sample
// headers, the patterns (each led by its length) and the order list.
inline std::vector<uint8_t> stxModule(bool lying)
{
    std::vector<std::vector<uint8_t>> patterns;
    for (int p = 0; p < 2; ++p)
        patterns.push_back(withLength(packedRows(p, [](int c, int step, int pattern) {
            // note, instrument and volume
            return std::vector<uint8_t>{uint8_t(0x60 | c), uint8_t(0x40 + step), uint8_t(1 + (pattern + c) % 3), 48};
        })));
    // Paragraphs: header 0-3, sample pointers 4, pattern pointers 5, order
    // list 6-8, sample headers 9, 14 and 19, then patterns and data.
    std::vector<uint32_t> patternAt;
    uint32_t at = 24;
    for (const auto& pattern : patterns) {
        patternAt.push_back(at);
        at += uint32_t((pattern.size() + 15) / 16);
    }
    std::vector<uint32_t> dataAt;
    for (uint32_t length : kFixedLengths) {
        dataAt.push_back(at);
        at += (length + 15) / 16;
    }
    std::vector<uint8_t> m;
    putText(m, "stx test", 20);
    putText(m, "!Scream!", 8);
    putLe(m, uint32_t(patterns[0].size()), 2); // the first pattern's length
    putLe(m, 0, 2);
    putLe(m, 5, 2); // pattern pointers
    putLe(m, 4, 2); // sample pointers
    putLe(m, 6, 2); // channels and orders
    putLe(m, 0, 4);
    m.push_back(0x30);
    m.push_back(0x60); // speed 6
    putLe(m, 0, 4);
    putLe(m, 2, 2); // patterns
    putLe(m, 3, 2); // samples
    putLe(m, 2, 2); // orders
    m.resize(m.size() + 6, 0);
    putText(m, "SCRM", 4);
    for (uint32_t p : {9u, 14u, 19u})
        putLe(m, p, 2);
    padToParagraph(m);
    for (uint32_t p : patternAt)
        putLe(m, p, 2);
    padToParagraph(m);
    m.resize(m.size() + 32, 0); // channel settings
    for (uint8_t order : {0, 1}) {
        m.push_back(order);
        m.resize(m.size() + 4, 0);
    }
    padToParagraph(m);
    for (int i = 0; i < 3; ++i) {
        m.push_back(1); // a sample
        putText(m, "SAMPLE.SMP", 12);
        m.push_back(uint8_t(dataAt[size_t(i)] >> 16));
        putLe(m, dataAt[size_t(i)] & 0xFFFF, 2);
        putLe(m, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        for (uint8_t v : {64, 0, 0, 0})
            m.push_back(v); // volume, disk, packing, 8-bit without a loop
        putLe(m, 8448, 4);
        m.resize(m.size() + 12, 0);
        putText(m, "sample", 28);
        putText(m, "SCRS", 4);
    }
    for (const auto& pattern : patterns) {
        append(m, pattern);
        padToParagraph(m);
    }
    for (uint32_t length : kFixedLengths) {
        append(m, tone(length, 32));
        padToParagraph(m);
    }
    return m;
}

// Imago Orpheus: 4 of its 32 channels on, 2 patterns, two instruments (the
// first with a sample for low and one for high notes, the second with one).
inline std::vector<uint8_t> imfModule(bool lying)
{
    std::vector<uint8_t> m;
    putText(m, "imf test", 32);
    putLe(m, 2, 2); // orders
    putLe(m, 2, 2); // patterns
    putLe(m, 2, 2); // instruments
    putLe(m, 1, 2); // linear slides
    m.resize(m.size() + 8, 0);
    for (uint8_t v : {6, 125, 64, 48})
        m.push_back(v);
    m.resize(0x3C, 0);
    putText(m, "IM10", 4);
    for (int c = 0; c < 32; ++c) {
        putText(m, "", 12);
        m.push_back(0);
        m.push_back(0);
        m.push_back(c % 4 == 0 || c % 4 == 3 ? 0x30 : 0xD0);
        m.push_back(c < 4 ? 0 : 2); // on, or off
    }
    std::vector<uint8_t> order(256, 0xFF);
    order[0] = 0;
    order[1] = 1;
    append(m, order);
    for (int p = 0; p < 2; ++p) {
        const std::vector<uint8_t> rows = packedRows(p, [](int c, int step, int pattern) {
            // a note (an octave up in every other channel) and its instrument
            return std::vector<uint8_t>{uint8_t(0x20 | c), uint8_t(0x40 + 0x10 * ((pattern + c) % 2) + step),
                                        uint8_t(1 + c)};
        });
        putLe(m, uint32_t(rows.size() + 4), 2);
        putLe(m, 64, 2);
        append(m, rows);
    }
    int sample = 0;
    for (int i = 0; i < 2; ++i) {
        const int count = i == 0 ? 2 : 1;
        putText(m, i == 0 ? "two samples" : "one sample", 32);
        for (int note = 0; note < 120; ++note)
            m.push_back(uint8_t(count == 2 && note >= 60 ? 1 : 0));
        m.resize(m.size() + 8, 0);
        m.resize(m.size() + 3 * 64, 0); // no envelope points
        m.resize(m.size() + 3 * 8, 0);
        putLe(m, 0, 2); // fade-out
        putLe(m, uint32_t(count), 2);
        putText(m, "II10", 4);
        for (int u = 0; u < count; ++u, ++sample) {
            const uint32_t length = kFixedLengths[size_t(sample)];
            putText(m, "SAMPLE.WAV", 13);
            m.resize(m.size() + 3, 0);
            putLe(m, sample == 2 && lying ? kLyingFrames : length, 4);
            putLe(m, 0, 4);
            putLe(m, 0, 4);
            putLe(m, 8363, 4);
            m.push_back(64);
            m.push_back(128);
            m.resize(m.size() + 14, 0);
            m.push_back(0); // 8-bit, no loop
            m.resize(m.size() + 11, 0);
            putText(m, "IS10", 4);
            append(m, tone(length, 32));
        }
    }
    return m;
}

// A compact index of an Unreal package: sign and six bits, then seven bits
// a byte while more follow.
inline void putCompact(std::vector<uint8_t>& out, int32_t value)
{
    uint32_t v = uint32_t(value < 0 ? -value : value);
    out.push_back(uint8_t((value < 0 ? 0x80 : 0) | (v > 0x3F ? 0x40 : 0) | (v & 0x3F)));
    for (v >>= 6; v; v >>= 7)
        out.push_back(uint8_t((v > 0x7F ? 0x80 : 0) | (v & 0x7F)));
}

// An Unreal Tournament package (version 68) whose one export is a Music
// object of type MOD: the ProTracker module of this table.
inline std::vector<uint8_t> umxModule(bool lying)
{
    const std::vector<uint8_t> music = modTableModule(lying);
    constexpr uint32_t kNames = 64;
    std::vector<uint8_t> names;
    for (const char* name : {"Music", "MOD", "song"}) {
        names.push_back(uint8_t(std::strlen(name) + 1));
        putText(names, name, std::strlen(name) + 1);
        putLe(names, 0x00070010, 4); // object flags
    }
    const uint32_t exports = kNames + uint32_t(names.size());
    std::vector<uint8_t> object;
    putCompact(object, 0);
    putCompact(object, 1); // its type: the name MOD
    putLe(object, 0, 4);
    putCompact(object, int32_t(music.size()));
    append(object, music);
    std::vector<uint8_t> exportEntry;
    const uint32_t objectAt = exports + 16;
    putCompact(exportEntry, -1); // class: the first import
    putCompact(exportEntry, 0);
    putLe(exportEntry, 0, 4);
    putCompact(exportEntry, 2); // its name: song
    putLe(exportEntry, 0x00070004, 4);
    putCompact(exportEntry, int32_t(object.size()));
    putCompact(exportEntry, int32_t(objectAt));
    std::vector<uint8_t> m;
    putLe(m, 0x9E2A83C1, 4);
    putLe(m, 68, 4);
    putLe(m, 1, 4);
    for (uint32_t v : {3u, kNames, 1u, exports, 0u, kNames})
        putLe(m, v, 4); // names, exports, imports: count and place
    m.resize(kNames, 0);
    append(m, names);
    append(m, exportEntry);
    m.resize(objectAt, 0);
    append(m, object);
    return m;
}

} // namespace sound_test
