// Real-shaped modules of the formats read as chunks, tracks or pointers:
// Oktalyzer, DSIK, DSMI, OctaMED, General DigiMusic and the library's own
// UNI. Each has a few samples with data and two patterns with notes;
// `lying` has the last sample declare far more frames than it stores.
#pragma once
#include "module_table_fixed.h"

namespace sound_test {

// An IFF-style chunk: four letters, the body's length (big- or
// little-endian) and the body.
inline void putChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body, bool bigEndian)
{
    putText(out, id, 4);
    if (bigEndian)
        putBe(out, uint32_t(body.size()), 4);
    else
        putLe(out, uint32_t(body.size()), 4);
    append(out, body);
}

// Pattern rows packed as the PC trackers store them: on every eighth row a
// note in channels 1 and 2, the bytes `cell` gives for (channel, the row's
// eighth, pattern), and each row ended by a zero byte.
template <class Cell> std::vector<uint8_t> packedRows(int pattern, Cell cell)
{
    std::vector<uint8_t> rows;
    for (int row = 0; row < 64; ++row) {
        if (row % 8 == 0)
            for (int c = 0; c < 2; ++c)
                append(rows, cell(c, row / 8, pattern));
        rows.push_back(0);
    }
    return rows;
}

// Packed rows led by their length, the two length bytes counted in.
inline std::vector<uint8_t> withLength(const std::vector<uint8_t>& rows)
{
    std::vector<uint8_t> out;
    putLe(out, uint32_t(rows.size() + 2), 2);
    append(out, rows);
    return out;
}

// Oktalyzer: 4 channels (one Amiga voice split in two makes 5), 3 samples,
// 2 patterns of 32 rows.
inline std::vector<uint8_t> oktModule(bool lying)
{
    std::vector<uint8_t> m;
    putText(m, "OKTASONG", 8);
    std::vector<uint8_t> body;
    for (uint32_t split : {0u, 1u, 0u, 0u})
        putBe(body, split, 2);
    putChunk(m, "CMOD", body, true);
    body.clear();
    for (int i = 0; i < 3; ++i) {
        putText(body, "sample", 20);
        putBe(body, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putBe(body, 0, 2);
        putBe(body, 0, 2);
        body.push_back(0);
        body.push_back(64);
        putBe(body, 0, 2);
    }
    putChunk(m, "SAMP", body, true);
    body.clear();
    putBe(body, 6, 2);
    putChunk(m, "SPEE", body, true);
    body.clear();
    putBe(body, 2, 2); // patterns
    putChunk(m, "SLEN", body, true);
    body.clear();
    putBe(body, 2, 2); // song length
    putChunk(m, "PLEN", body, true);
    body.assign(128, 0);
    body[1] = 1;
    putChunk(m, "PATT", body, true);
    for (int p = 0; p < 2; ++p) {
        body.clear();
        putBe(body, 32, 2);
        for (int row = 0; row < 32; ++row)
            for (int c = 0; c < 5; ++c) {
                const bool note = c < 2 && row % 8 == 0;
                for (uint8_t v : {uint8_t(note ? 13 + row / 8 : 0), uint8_t(note ? (p + c) % 3 : 0), uint8_t(0),
                                  uint8_t(0)})
                    body.push_back(v);
            }
        putChunk(m, "PBOD", body, true);
    }
    for (uint32_t length : kFixedLengths)
        putChunk(m, "SBOD", tone(length, 32), true);
    return m;
}

// DSIK: a RIFF file of a song block, 3 instrument blocks with their data
// and 2 pattern blocks of 4 channels.
inline std::vector<uint8_t> dsmModule(bool lying)
{
    std::vector<uint8_t> chunks;
    std::vector<uint8_t> body;
    putText(body, "dsm test", 28);
    putLe(body, 0x0100, 2); // version
    putLe(body, 0, 2);
    putLe(body, 0, 4);
    putLe(body, 2, 2); // orders
    putLe(body, 3, 2); // samples
    putLe(body, 2, 2); // patterns
    putLe(body, 4, 2); // channels
    for (uint8_t v : {64, 64, 6, 125})
        body.push_back(v);
    for (int c = 0; c < 16; ++c)
        body.push_back(c % 4 == 0 || c % 4 == 3 ? 0x10 : 0x70);
    std::vector<uint8_t> order(128, 255);
    order[0] = 0;
    order[1] = 1;
    append(body, order);
    putChunk(chunks, "SONG", body, false);
    for (int i = 0; i < 3; ++i) {
        body.clear();
        putText(body, "SAMPLE.WAV", 13);
        putLe(body, 2, 2); // signed
        body.push_back(64);
        putLe(body, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putLe(body, 0, 4);
        putLe(body, 0, 4);
        putLe(body, 0, 4);
        putLe(body, 8363, 2);
        putLe(body, 428, 2);
        putText(body, "sample", 28);
        append(body, tone(kFixedLengths[i], 32));
        putChunk(chunks, "INST", body, false);
    }
    for (int p = 0; p < 2; ++p)
        putChunk(chunks, "PATT", withLength(packedRows(p, [](int c, int step, int pattern) {
                     // note, instrument and volume
                     return std::vector<uint8_t>{uint8_t(0xE0 | c), uint8_t(49 + step), uint8_t(1 + (pattern + c) % 3), 64};
                 })),
                 false);
    std::vector<uint8_t> m;
    putText(m, "RIFF", 4);
    putLe(m, uint32_t(chunks.size() + 4), 4);
    putText(m, "DSMF", 4);
    append(m, chunks);
    return m;
}

// DSMI 1.4: 4 channels, 2 orders of 4 tracks each (3 with notes and an
// empty one), 3 samples numbered in the order of their data.
inline std::vector<uint8_t> amfModule(bool lying)
{
    std::vector<uint8_t> m;
    putText(m, "AMF", 3);
    m.push_back(14);
    putText(m, "amf test", 32);
    m.push_back(3); // samples
    m.push_back(2); // orders
    putLe(m, 4, 2); // tracks
    m.push_back(4); // channels
    for (int c = 0; c < 32; ++c)
        m.push_back(uint8_t(c % 4 == 0 || c % 4 == 3 ? -32 : 32));
    m.push_back(125); // tempo
    m.push_back(6);   // speed
    for (int o = 0; o < 2; ++o) {
        putLe(m, 64, 2); // rows
        for (int c = 0; c < 4; ++c)
            putLe(m, c == 0 ? 1 + o : c == 1 ? 3 : 4, 2);
    }
    for (int i = 0; i < 3; ++i) {
        m.push_back(1); // a sample
        putText(m, "sample", 32);
        putText(m, "SAMPLE.SAM", 13);
        putLe(m, uint32_t(i + 1), 4); // its place among the data
        putLe(m, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putLe(m, 8363, 2);
        m.push_back(64);
        putLe(m, 0, 4);
        putLe(m, 0, 4);
    }
    for (uint32_t t : {1u, 2u, 3u, 4u})
        putLe(m, t, 2); // track table
    for (int t = 0; t < 3; ++t) {
        // Every 16 rows an instrument and a note with its volume, then the
        // end marker.
        putLe(m, 4 * 2 + 1, 2);
        m.push_back(0);
        for (int row = 0; row < 64; row += 16) {
            for (uint8_t v : {uint8_t(row), uint8_t(0x80), uint8_t(t)})
                m.push_back(v);
            for (uint8_t v : {uint8_t(row), uint8_t(48 + t), uint8_t(63)})
                m.push_back(v);
        }
        for (int k = 0; k < 3; ++k)
            m.push_back(0xFF);
    }
    putLe(m, 1, 2); // the empty track: its end marker
    m.push_back(0);
    for (int k = 0; k < 3; ++k)
        m.push_back(0xFF);
    for (uint32_t length : kFixedLengths)
        append(m, tone(length, 32));
    return m;
}

// OctaMED MMD0: the header's pointers to the song, the block and sample
// pointer tables; 2 blocks of 4 tracks and 64 lines, 3 samples.
inline std::vector<uint8_t> medModule(bool lying)
{
    constexpr uint32_t kSong = 52, kSamplePointers = kSong + 788, kBlockPointers = kSamplePointers + 12,
                       kBlocks = kBlockPointers + 8, kBlockSize = 2 + 64 * 4 * 3;
    std::vector<uint8_t> m;
    putText(m, "MMD0", 4);
    putBe(m, 0, 4); // the module's length, filled in below
    putBe(m, kSong, 4);
    putBe(m, 0, 4);
    putBe(m, kBlockPointers, 4);
    putBe(m, 0, 4);
    putBe(m, kSamplePointers, 4);
    putBe(m, 0, 4);
    putBe(m, 0, 4); // no expansion
    m.resize(kSong, 0);
    for (int i = 0; i < 63; ++i) {
        putBe(m, 0, 2);
        putBe(m, 1, 2); // no loop
        m.push_back(0);
        m.push_back(0);
        m.push_back(i < 3 ? 64 : 0);
        m.push_back(0);
    }
    putBe(m, 2, 2); // blocks
    putBe(m, 2, 2); // song length
    std::vector<uint8_t> order(256, 0);
    order[1] = 1;
    append(m, order);
    putBe(m, 33, 2); // tempo
    for (uint8_t v : {0, 0x10, 0, 6})
        m.push_back(v); // transpose, flags, flags 2, speed
    m.resize(m.size() + 16, 64);
    m.push_back(64);
    m.push_back(3); // samples
    uint32_t at = kBlocks + 2 * kBlockSize;
    for (uint32_t length : kFixedLengths) {
        putBe(m, at, 4);
        at += 6 + length;
    }
    putBe(m, kBlocks, 4);
    putBe(m, kBlocks + kBlockSize, 4);
    for (int b = 0; b < 2; ++b) {
        m.push_back(4);  // tracks
        m.push_back(63); // lines - 1
        for (int line = 0; line < 64; ++line)
            for (int t = 0; t < 4; ++t) {
                const bool note = t < 2 && line % 8 == 0;
                const int sample = note ? 1 + (b + t) % 3 : 0;
                m.push_back(uint8_t(note ? 13 + line / 8 : 0));
                m.push_back(uint8_t(sample << 4));
                m.push_back(0);
            }
    }
    for (int i = 0; i < 3; ++i) {
        putBe(m, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putBe(m, 0, 2); // a sample, not a synthetic sound
        append(m, tone(kFixedLengths[i], 32));
    }
    for (int k = 0; k < 4; ++k)
        m[4 + k] = uint8_t(m.size() >> (24 - 8 * k));
    return m;
}

// General DigiMusic: 4 channels in the panning table, 2 packed patterns,
// 3 samples whose headers and data lie where the header points.
inline std::vector<uint8_t> gdmModule(bool lying)
{
    std::vector<std::vector<uint8_t>> patterns;
    for (int p = 0; p < 2; ++p)
        patterns.push_back(withLength(packedRows(p, [](int c, int step, int pattern) {
            // a note and its sample
            return std::vector<uint8_t>{uint8_t(0x20 | c), uint8_t(0x41 + step), uint8_t(1 + (pattern + c) % 3)};
        })));
    constexpr uint32_t kOrders = 157, kSampleHeads = kOrders + 2, kPatterns = kSampleHeads + 3 * 62;
    const uint32_t sampleData = kPatterns + uint32_t(patterns[0].size() + patterns[1].size());
    std::vector<uint8_t> m;
    putText(m, "GDM\xFE", 4);
    putText(m, "gdm test", 32);
    putText(m, "module table", 32);
    putText(m, "\r\n\x1A", 3);
    putText(m, "GMFS", 4);
    for (uint8_t v : {1, 0})
        m.push_back(v); // format version 1.0
    putLe(m, 0, 2);     // converted by 2GDM
    for (uint8_t v : {1, 10})
        m.push_back(v);
    for (int c = 0; c < 32; ++c)
        m.push_back(c < 4 ? (c % 4 == 0 || c % 4 == 3 ? 4 : 11) : 255);
    for (uint8_t v : {64, 6, 125})
        m.push_back(v); // volume, speed, tempo
    putLe(m, 0, 2);
    putLe(m, kOrders, 4);
    m.push_back(1); // orders - 1
    putLe(m, kPatterns, 4);
    m.push_back(1); // patterns - 1
    putLe(m, kSampleHeads, 4);
    putLe(m, sampleData, 4);
    m.push_back(2); // samples - 1
    m.resize(m.size() + 4 + 4 + 4 + 2 + 4 + 2, 0); // no message, scroller or picture
    m.push_back(0);
    m.push_back(1);
    for (int i = 0; i < 3; ++i) {
        putText(m, "sample", 32);
        putText(m, "SAMPLE.SMP", 12);
        m.push_back(0);
        putLe(m, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        m.push_back(0); // 8-bit, no loop
        putLe(m, 8363, 2);
        m.push_back(64);
        m.push_back(255); // no panning of its own
    }
    for (const auto& pattern : patterns)
        append(m, pattern);
    for (uint32_t length : kFixedLengths)
        append(m, tone(length, 32));
    return m;
}

// The library's own UNI format (UN06), as its converter writes it: 4
// channels, 2 patterns over 4 tracks, 3 samples after the tracks.
inline std::vector<uint8_t> uniModule(bool lying)
{
    auto string = [](std::vector<uint8_t>& out, const char* text) {
        putLe(out, uint32_t(std::strlen(text)), 2);
        putText(out, text, std::strlen(text));
    };
    std::vector<uint8_t> m;
    putText(m, "UN06", 4);
    m.push_back(0);
    putBe(m, 0, 2); // no instruments
    m.push_back(4);  // channels
    m.push_back(0);
    for (uint32_t v : {2u, 2u, 4u, 3u, 3u, 0u})
        putBe(m, v, 2); // positions, patterns, tracks, instruments, samples, restart
    for (uint8_t v : {6, 125, 128})
        m.push_back(v);
    string(m, "uni test");
    string(m, "Module table");
    string(m, "");
    m.push_back(0); // positions
    m.push_back(1);
    for (uint32_t pan : {0u, 255u, 255u, 0u})
        putBe(m, pan, 2);
    m.resize(m.size() + 4, 64); // channel volumes
    for (int i = 0; i < 3; ++i) {
        putBe(m, 2, 2); // signed 8-bit
        putBe(m, 8363, 4);
        m.push_back(64);
        putBe(m, 128, 2);
        putBe(m, i == 2 && lying ? kLyingFrames : kFixedLengths[i], 4);
        m.resize(m.size() + 16, 0); // no loop, no sustain
        m.push_back(64);
        m.resize(m.size() + 5, 0);
        string(m, "sample");
    }
    for (int p = 0; p < 2; ++p)
        putBe(m, 64, 2); // rows
    for (uint32_t track : {0u, 1u, 3u, 3u, 1u, 2u, 3u, 3u})
        putBe(m, track, 2);
    for (int t = 0; t < 4; ++t) {
        // Row 0: an instrument and a note (or nothing), then 63 empty rows
        // in runs of at most 8.
        std::vector<uint8_t> track;
        if (t < 3)
            for (uint8_t v : {uint8_t(5), uint8_t(2), uint8_t(t), uint8_t(1), uint8_t(48 + t)})
                track.push_back(v);
        else
            track.push_back(1);
        for (int rows = 63; rows > 0; rows -= 8)
            track.push_back(uint8_t((std::min(rows, 8) - 1) << 5 | 1));
        track.push_back(0);
        putBe(m, uint32_t(track.size()), 2);
        append(m, track);
    }
    for (uint32_t length : kFixedLengths)
        append(m, tone(length, 32));
    return m;
}

} // namespace sound_test
