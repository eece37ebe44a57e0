// Small modules of the main tracker formats built in memory, each with one
// sample whose declared frame count and stored bytes are chosen apart, so a
// test can make a real module or one that declares more than it holds. Needs
// nothing but the standard library: the fuzz seeds are written from it too.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sound_test {

inline void putLe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// A four-channel ProTracker "M.K." module of one 8-row pattern at speed 3:
// a looping square-wave note on rows 0 and 1, cut on row 2, silence after,
// and a pattern break on row 7 that ends the song.
inline std::vector<uint8_t> protrackerModule()
{
    constexpr int kSampleWords = 32;
    std::vector<uint8_t> m(20, 0);
    std::memcpy(m.data(), "engine test", 11);
    for (int i = 0; i < 31; ++i) {
        std::vector<uint8_t> header(30, 0);
        if (i == 0) {
            std::memcpy(header.data(), "square", 6);
            header[22] = 0;
            header[23] = kSampleWords; // length in words, big-endian
            header[25] = 64;           // volume
            header[29] = kSampleWords; // loop the whole sample
        }
        m.insert(m.end(), header.begin(), header.end());
    }
    m.push_back(1);   // song length: one position
    m.push_back(127); // restart byte
    std::vector<uint8_t> orders(128, 0);
    m.insert(m.end(), orders.begin(), orders.end());
    m.insert(m.end(), {'M', '.', 'K', '.'});

    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    auto cell = [&](int row, int channel, int sample, int period, int effect, int param) {
        uint8_t* c = &pattern[size_t((row * 4 + channel) * 4)];
        c[0] = uint8_t((sample & 0xF0) | (period >> 8));
        c[1] = uint8_t(period & 0xFF);
        c[2] = uint8_t((sample & 0x0F) << 4 | effect);
        c[3] = uint8_t(param);
    };
    cell(0, 0, 1, 428, 0xF, 3);  // C-2, speed 3
    cell(0, 3, 1, 428, 0, 0);
    cell(2, 0, 0, 0, 0xC, 0);    // volume 0
    cell(2, 3, 0, 0, 0xC, 0);
    cell(7, 0, 0, 0, 0xD, 0);    // pattern break: the song ends
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < kSampleWords * 2; ++i)
        m.push_back(uint8_t(i < kSampleWords ? 100 : -100));
    return m;
}

inline void putBe(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

inline void putText(std::vector<uint8_t>& out, const char* text, size_t width)
{
    const size_t n = std::min(width, std::strlen(text));
    out.insert(out.end(), text, text + n);
    out.resize(out.size() + width - n, 0);
}

// Pads to a multiple of 16 bytes (a paragraph, as S3M pointers count).
inline void padToParagraph(std::vector<uint8_t>& out) { out.resize((out.size() + 15) & ~size_t(15), 0); }

// A FastTracker 2 module: one empty pattern and `instruments` instruments of
// one sample of `frames` frames each (16-bit), each followed by `data` bytes
// of sample data.
inline std::vector<uint8_t> xmModule(uint32_t frames, int instruments, size_t data)
{
    std::vector<uint8_t> m;
    putText(m, "Extended Module: ", 17);
    m.resize(m.size() + 20, 't');
    m.push_back(0x1A);
    m.resize(m.size() + 20, 'x');
    putLe(m, 0x104, 2);
    putLe(m, 20 + 256, 4); // header size
    for (uint32_t v : {1u, 0u, 4u, 1u, uint32_t(instruments), 1u, 6u, 125u})
        putLe(m, v, 2);
    m.resize(m.size() + 256, 0); // order table
    putLe(m, 9, 4);              // the pattern: header size, packing, rows, packed size
    m.push_back(0);
    putLe(m, 1, 2);
    putLe(m, 0, 2);
    for (int i = 0; i < instruments; ++i) {
        putLe(m, 4 + 22 + 1 + 2 + 4 + 96 + 48 + 48 + 14 + 4, 4);
        m.resize(m.size() + 22, 'i');
        m.push_back(0);
        putLe(m, 1, 2);  // one sample
        putLe(m, 40, 4); // sample header size
        m.resize(m.size() + 96 + 48 + 48 + 14 + 4, 0);
        putLe(m, frames * 2, 4); // length in bytes
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        m.push_back(64);   // volume
        m.push_back(0);    // finetune
        m.push_back(0x10); // 16-bit
        m.push_back(128);  // panning
        m.push_back(0);
        m.push_back(0);
        m.resize(m.size() + 22, 's');
        m.resize(m.size() + data, 0);
    }
    return m;
}

// A ProTracker "M.K." module of one pattern whose first `samples` samples
// each declare `words` words, followed by `data` bytes of sample data.
inline std::vector<uint8_t> modModule(uint16_t words, int samples, size_t data)
{
    std::vector<uint8_t> m = protrackerModule();
    m.resize(1084 + 1024); // the head and the pattern
    for (int i = 0; i < samples; ++i) {
        uint8_t* header = &m[20 + 30 * size_t(i)];
        header[22] = uint8_t(words >> 8);
        header[23] = uint8_t(words);
        header[25] = 64;
        header[26] = header[27] = header[28] = 0;
        header[29] = 1; // no loop
    }
    m.resize(m.size() + data, 0);
    return m;
}

// A Scream Tracker 3 module: one sample of `frames` frames (16-bit when
// wide) played on row 0 of its one pattern, followed by `data` bytes.
inline std::vector<uint8_t> s3mModule(uint32_t frames, bool wide, size_t data)
{
    std::vector<uint8_t> m;
    putText(m, "s3m test", 28);
    m.push_back(0x1A);
    m.push_back(16);
    m.resize(m.size() + 2, 0);
    for (uint32_t v : {2u, 1u, 1u, 0u, 0x1320u, 2u})
        putLe(m, v, 2);
    putText(m, "SCRM", 4);
    for (uint8_t v : {64, 6, 125, 0xB0, 0, 0})
        m.push_back(v);
    m.resize(m.size() + 8, 0);
    putLe(m, 0, 2);
    m.push_back(0); // channel 1 on the left
    m.resize(m.size() + 31, 255);
    m.push_back(0); // orders
    m.push_back(255);
    putLe(m, 7, 2);  // the sample header's paragraph
    putLe(m, 12, 2); // the pattern's
    padToParagraph(m);
    m.push_back(1); // a sample
    m.resize(m.size() + 12, 0);
    m.push_back(0);
    putLe(m, 17, 2); // its data's paragraph
    putLe(m, frames, 4);
    putLe(m, 0, 4);
    putLe(m, 0, 4);
    m.push_back(64);
    m.push_back(0);
    m.push_back(0);
    m.push_back(wide ? 4 : 0);
    putLe(m, 8363, 4);
    m.resize(m.size() + 12, 0);
    putText(m, "square", 28);
    putText(m, "SCRS", 4);
    padToParagraph(m);
    putLe(m, 2 + 4 + 63, 2); // the pattern: a note on row 0, then empty rows
    for (uint8_t v : {0x20, 0x40, 0x01, 0x00})
        m.push_back(v);
    m.resize(m.size() + 63, 0);
    padToParagraph(m);
    m.resize(m.size() + data, 0);
    return m;
}

// IT compression of `frames` silent frames: per block of 32768 frames
// (16384 of 16 bits) its byte count, a switch to 1-bit values, then one zero
// bit per frame -- the tightest a real module stores them.
inline std::vector<uint8_t> itPackedSilence(uint32_t frames, bool wide)
{
    std::vector<uint8_t> out;
    const uint32_t block = wide ? 0x4000 : 0x8000;
    for (uint32_t done = 0; done < frames; done += block) {
        const uint32_t n = std::min(block, frames - done);
        const uint32_t bytes = ((wide ? 17 : 9) + n + 7) / 8;
        putLe(out, bytes, 2);
        std::vector<uint8_t> bits(bytes, 0);
        bits[wide ? 2 : 1] = 1; // the width switch: 0x10000 in 17 bits, 0x100 in 9
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

// An Impulse Tracker module in sample mode: `samples` sample headers of
// `frames` frames each (16-bit when wide, compressed when packed), all
// pointing at the one block `data` that follows; the first is played on row 0.
inline std::vector<uint8_t> itModule(uint32_t frames, bool wide, bool packed, const std::vector<uint8_t>& data,
                                     int samples = 1)
{
    const uint32_t headers = 194 + 4 * uint32_t(samples + 1);
    const uint32_t pattern = headers + 80 * uint32_t(samples);
    std::vector<uint8_t> m;
    putText(m, "IMPM", 4);
    putText(m, "it test", 26);
    m.resize(m.size() + 2, 0);
    for (uint32_t v : {2u, 0u, uint32_t(samples), 1u, 0x214u, 0x214u, 0u, 0u})
        putLe(m, v, 2);
    for (uint8_t v : {128, 48, 6, 125, 128, 0})
        m.push_back(v);
    putLe(m, 0, 2);
    putLe(m, 0, 4);
    putLe(m, 0, 4);
    m.resize(m.size() + 64, 32); // centred channels
    m.resize(m.size() + 64, 64); // full volume
    m.push_back(0);              // orders
    m.push_back(255);
    for (int i = 0; i < samples; ++i)
        putLe(m, headers + 80 * uint32_t(i), 4);
    putLe(m, pattern, 4);
    for (int i = 0; i < samples; ++i) {
        putText(m, "IMPS", 4);
        m.resize(m.size() + 12, 0);
        m.push_back(0);
        m.push_back(64);
        m.push_back(uint8_t(1 | (wide ? 2 : 0) | (packed ? 8 : 0)));
        m.push_back(64);
        putText(m, "square", 26);
        m.push_back(1); // signed
        m.push_back(32);
        putLe(m, frames, 4);
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        putLe(m, 8363, 4);
        putLe(m, 0, 4);
        putLe(m, 0, 4);
        putLe(m, pattern + 76, 4); // the data
        m.resize(m.size() + 4, 0);
    }
    putLe(m, 68, 2); // the pattern: a note on row 0, then empty rows
    putLe(m, 64, 2);
    m.resize(m.size() + 4, 0);
    for (uint8_t v : {0x81, 0x03, 60, 1, 0})
        m.push_back(v);
    m.resize(m.size() + 63, 0);
    m.insert(m.end(), data.begin(), data.end());
    return m;
}

// A Composer 669 module: one sample of `frames` 8-bit frames played on row 0
// of its one pattern, followed by `data` bytes.
inline std::vector<uint8_t> module669(uint32_t frames, size_t data)
{
    std::vector<uint8_t> m;
    putText(m, "if", 2);
    putText(m, "669 test", 108);
    m.push_back(1); // samples
    m.push_back(1); // patterns
    m.push_back(0); // loop order
    m.push_back(0);
    m.resize(m.size() + 127, 0xFF); // orders
    m.resize(m.size() + 128, 4);    // tempos
    m.resize(m.size() + 128, 63);   // last rows
    putText(m, "square.smp", 13);
    putLe(m, frames, 4);
    putLe(m, 0, 4);
    putLe(m, 0xFFFFF, 4); // no loop
    std::vector<uint8_t> pattern(64 * 8 * 3, 0xFF);
    pattern[0] = 0x60; // note 24, sample 0, full volume
    pattern[1] = 0x0F;
    m.insert(m.end(), pattern.begin(), pattern.end());
    m.resize(m.size() + data, 0);
    return m;
}

} // namespace sound_test
