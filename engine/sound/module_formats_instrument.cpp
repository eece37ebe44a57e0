// module_formats_instrument.cpp -- formats with instruments or pointers to
// their sample headers: FastTracker 2, Impulse Tracker, Scream Tracker 3,
// STMIK and Imago Orpheus.
#include "engine/sound/module_formats.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace ModuleFormats {

namespace {

using Coding = ModuleScan::Coding;

// Where a sample's data starts, 0 when the header leaves it to the reader.
int64_t startOf(uint32_t at) { return at ? int64_t(at) : ModuleScan::kUnknown; }

// No FastTracker 2 pattern has more rows than this (extended writers stop
// here too); the loader would build every row of every channel even for a
// pattern that stores no data.
constexpr int kXmRows = 1024;

struct XmSample {
    uint32_t length = 0; // bytes
    bool wide = false;
    uint32_t at = 0;     // kept in 32 bits, as the loader keeps it
};

bool xmPatterns(ModuleScan& s, int version, int count)
{
    const uint32_t head = version == 0x102 ? 8 : 9;
    for (int t = 0; t < count; ++t) {
        const uint32_t size = s.le32();
        if (size < head || s.u8() != 0)
            return false;
        const int rows = version == 0x102 ? s.u8() + 1 : s.le16();
        const int16_t packed = int16_t(s.le16());
        if (size > head)
            s.skip(size - head);
        if (rows > kXmRows)
            return false;
        if (rows == 0)
            continue; // no data is read for it
        if (packed < 0 || !s.holds(s.tell(), packed))
            return false;
        s.consume(packed);
    }
    return true;
}

// The instruments with their sample headers; stops, as the loader does, at
// an instrument whose header runs past the end.
bool xmInstruments(ModuleScan& s, int version, int count, std::vector<XmSample>& samples)
{
    const int64_t end = s.size();
    uint32_t next = 0;
    for (int t = 0; t < count; ++t) {
        const int64_t start = s.tell();
        const uint32_t size = s.le32();
        const int64_t headEnd = start + size;
        if (end < headEnd || headEnd < s.tell())
            break;
        s.consume(23);
        const uint16_t count16 = s.le16();
        if (int16_t(size) <= 29)
            continue;
        s.le32();
        if (int16_t(count16) > 0 && count16 <= 96) {
            s.consume(208);
            if (headEnd >= s.tell())
                s.consume(headEnd - s.tell());
            if (s.ended())
                return false;
            if (version > 0x103)
                next = 0;
            const size_t first = samples.size();
            for (int u = 0; u < count16; ++u) {
                if (s.tell() + 40 > end)
                    return false;
                XmSample x;
                x.length = s.le32();
                s.consume(10);
                x.wide = s.u8() & 0x10;
                s.consume(25);
                x.at = next;
                next += x.length;
                samples.push_back(x);
            }
            if (version > 0x103) {
                for (size_t i = first; i < samples.size(); ++i)
                    samples[i].at += uint32_t(s.tell());
                s.skip(next);
            }
        } else {
            if (end < headEnd || headEnd < s.tell())
                break;
            s.consume(headEnd - s.tell());
            // The last instrument of a 1.04 module may stop at the end.
            if (s.ended() && (version < 0x104 || t < count - 1))
                return false;
        }
    }
    return true;
}

} // namespace

bool testXm(ModuleScan& s)
{
    uint8_t id[38];
    return s.read(id, 38) && !std::memcmp(id, "Extended Module: ", 17) && id[37] == 0x1A;
}

bool walkXm(ModuleScan& s)
{
    s.consume(58);
    const int version = s.le16();
    if (version < 0x102 || version > 0x104)
        return false;
    const uint32_t headerSize = s.le32();
    const int songLength = s.le16();
    const int restart = s.le16();
    const int channels = s.le16();
    const int patterns = s.le16();
    const int instruments = s.le16();
    s.le16();
    const int tempo = s.le16();
    const int bpm = s.le16();
    if (channels > 64 || tempo > 32 || bpm < 32 || bpm > 255 || songLength > 256 || headerSize < 20 ||
        headerSize > 276 || patterns > 256 || instruments > 255 || restart > 255)
        return false;
    uint8_t order[256];
    s.read(order, size_t(songLength));
    // An order past the patterns plays an empty one the loader adds.
    const bool extra = std::any_of(order, order + songLength, [&](uint8_t p) { return p >= patterns; });
    if (channels == 0 || patterns + extra == 0 || instruments == 0)
        return false;
    s.seek(headerSize + 60);
    std::vector<XmSample> samples;
    if (version < 0x104) {
        // Sample data follows the patterns, which follow the instruments.
        if (!xmInstruments(s, version, instruments, samples) || !xmPatterns(s, version, patterns))
            return false;
        for (XmSample& x : samples)
            x.at += uint32_t(s.tell());
    } else if (!xmPatterns(s, version, patterns) || !xmInstruments(s, version, instruments, samples)) {
        return false;
    }
    if (samples.empty())
        return false;
    for (const XmSample& x : samples) {
        // A 16-bit sample's length counts bytes; an odd last byte is not read.
        const uint32_t frames = x.wide ? x.length >> 1 : x.length;
        if (!s.sample(x.at, frames, x.wide, Coding::Plain, x.length))
            return false;
    }
    return true;
}

bool testIt(ModuleScan& s) { return s.matches(0, "IMPM", 4); }

bool walkIt(ModuleScan& s)
{
    uint8_t head[192];
    if (!s.read(head, sizeof head))
        return false;
    const int orders = le16At(head + 32);
    const int instruments = le16At(head + 34);
    const int samples = le16At(head + 36);
    const int patterns = le16At(head + 38);
    const int made = le16At(head + 40);
    if (orders > 256 || instruments > 255 || samples > 255 || patterns > 255 || orders == 0 || samples == 0)
        return false;
    s.consume(orders);
    std::vector<uint32_t> pointer(size_t(instruments + samples + patterns));
    for (uint32_t& p : pointer)
        p = s.le32();
    if (s.ended())
        return false;
    // Patterns are read until their rows are complete and never past the
    // end; only the samples need counting.
    for (int t = 0; t < samples; ++t) {
        s.seek(uint32_t(pointer[size_t(instruments + t)] + 4));
        s.consume(14);
        const uint8_t flag = s.u8();
        s.consume(29);
        const uint32_t length = s.le32();
        const uint32_t loopStart = s.le32();
        const uint32_t loopEnd = s.le32();
        const uint32_t rate = s.le32();
        s.consume(8);
        const uint32_t at = s.le32();
        s.consume(4);
        if (s.ended() || rate > 0x7FFFF || length > 0xFFFFFFF)
            return false;
        if ((flag & 16) && (loopStart > 0xFFFFFFF || loopEnd > 0xFFFFFFF))
            return false;
        const Coding coding = (flag & 8) && made >= 0x214 ? Coding::ItPacked : Coding::Plain;
        if (!s.sample(startOf(at), length, flag & 2, coding))
            return false;
    }
    return true;
}

namespace {

// The sample headers of Scream Tracker 3 and STMIK: 80 bytes each at a
// paragraph pointer, the data at a paragraph address of 24 bits.
bool screamSamples(ModuleScan& s, const std::vector<uint16_t>& pointer, bool signedTag, bool capped)
{
    for (uint16_t p : pointer) {
        s.seek(int64_t(p) << 4);
        s.consume(13);
        const uint32_t high = s.u8();
        const uint32_t low = s.le16();
        uint32_t length = s.le32();
        s.consume(11);
        const bool wide = s.u8() & 4;
        s.consume(44);
        char tag[4];
        s.read(tag, 4);
        if (capped && length > 64000)
            length = 64000;
        if (s.ended())
            return false;
        if (signedTag && std::memcmp(tag, "SCRS", 4))
            length = 0; // not a sample
        if (!s.sample(startOf((high << 16 | low) << 4), length, wide))
            return false;
    }
    return true;
}

} // namespace

bool testS3m(ModuleScan& s) { return s.matches(0x2C, "SCRM", 4); }

bool walkS3m(ModuleScan& s)
{
    uint8_t head[96];
    if (!s.read(head, sizeof head))
        return false;
    const int orders = le16At(head + 32);
    const int instruments = le16At(head + 34);
    const int patterns = le16At(head + 36);
    const int tracker = le16At(head + 40);
    if (orders > 255 || instruments > 255 || patterns > 255 || orders == 0 || instruments == 0)
        return false;
    s.consume(orders);
    if (s.ended())
        return false;
    std::vector<uint16_t> pointer(static_cast<size_t>(instruments));
    for (uint16_t& p : pointer)
        p = s.le16();
    s.consume(2 * int64_t(patterns) + (head[53] == 252 ? 32 : 0));
    if (s.ended())
        return false;
    // The loader caps samples at 64000 bytes for modules it takes to come
    // from Imago Orpheus.
    return screamSamples(s, pointer, true, tracker >> 12 == 2);
}

bool testStx(ModuleScan& s)
{
    return s.matches(0x3C, "SCRM", 4) &&
           std::any_of(std::begin(kScreamTrackers), std::end(kScreamTrackers), [&](const char* t) { return s.matches(0x14, t, 8); });
}

bool walkStx(ModuleScan& s)
{
    uint8_t head[64];
    if (!s.read(head, sizeof head))
        return false;
    const int instrumentList = le16At(head + 34);
    const int channelList = le16At(head + 36);
    const int patterns = le16At(head + 48);
    const int instruments = le16At(head + 50);
    const int orders = le16At(head + 52);
    if (orders > 256 || instruments > 256 || patterns > 254 || orders == 0 || instruments == 0)
        return false;
    std::vector<uint16_t> pointer(static_cast<size_t>(instruments));
    s.seek(int64_t(instrumentList) << 4);
    for (uint16_t& p : pointer)
        p = s.le16();
    // The order list: a byte, then four skipped (each skip clears the end flag).
    s.seek((int64_t(channelList) << 4) + 32);
    for (int t = 0; t < orders; ++t) {
        s.u8();
        s.skip(4);
    }
    return screamSamples(s, pointer, false, false);
}

bool testImf(ModuleScan& s)
{
    if (!s.matches(0x3C, "IM10", 4))
        return false;
    s.seek(32);
    if (s.le16() > 256 || s.le16() > 256 || s.le16() > 256)
        return false;
    uint8_t channel[512];
    s.seek(64);
    if (!s.read(channel, sizeof channel))
        return false;
    int used = 0;
    for (int t = 0; t < 32; ++t) {
        const uint8_t status = channel[16 * t + 15];
        if (status > 2)
            return false;
        used += status != 2;
    }
    return used > 0;
}

bool walkImf(ModuleScan& s)
{
    s.consume(32);
    const int orders = s.le16();
    const int patterns = s.le16();
    const int instruments = s.le16();
    const bool linear = s.le16() & 1;
    s.seek(64);
    s.consume(512);
    if (s.ended())
        return false;
    uint8_t order[256];
    s.read(order, sizeof order);
    if (s.ended() || patterns == 0 || instruments == 0 ||
        std::count(order, order + std::min(orders, 256), 0xFF) == std::min(orders, 256))
        return false;
    // Each pattern counts its own four header bytes and is read to the byte.
    for (int t = 0; t < patterns; ++t) {
        const int64_t start = s.tell();
        const int size = s.le16();
        const int rows = s.le16();
        if (rows > 256 || size < 4 || !s.holds(start, size))
            return false;
        s.seek(start + size);
    }
    int total = 0;
    int previous = 0;
    for (int i = 0; i < instruments; ++i) {
        s.consume(32 + 120);
        s.skip(8);
        s.consume(3 * 64);
        int points[3];
        for (int& p : points) {
            p = s.u8();
            s.consume(7);
        }
        s.le16();
        const int count = s.le16();
        char id[4];
        s.read(id, 4);
        // Imago Orpheus leaves the tag out of empty instruments after one
        // with samples.
        if (std::memcmp(id, "II10", 4) && previous && std::memcmp(id, "\0\0\0\0", 4))
            return false;
        previous = count;
        if (count > 16 || *std::max_element(points, points + 3) > 16 || s.ended())
            return false;
        for (int u = 0; u < count; ++u) {
            s.consume(16);
            const uint32_t length = s.le32();
            s.consume(8);
            const uint32_t rate = s.le32();
            s.consume(2);
            s.skip(14);
            const bool wide = s.u8() & 4;
            s.skip(11);
            s.read(id, 4);
            if ((std::memcmp(id, "IS10", 4) && std::memcmp(id, "IW10", 4)) || s.ended())
                return false;
            // With linear slides the loader turns the rate into a finetune by
            // counting notes up until one sounds as high: past the highest a
            // tracker plays (the bound the IT loader holds), it counts for
            // minutes.
            if (linear && rate > 0x7FFFF)
                return false;
            if (!s.sample(s.tell(), wide ? length >> 1 : length, wide, Coding::Plain, length))
                return false;
            s.skip(length);
        }
        total += count;
    }
    return total > 0;
}

} // namespace ModuleFormats
