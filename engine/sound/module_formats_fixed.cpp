// module_formats_fixed.cpp -- formats whose header has a fixed place for
// every sample, followed by patterns of fixed size and the sample data in
// order: ProTracker and its kin, Soundtracker, Composer 669, MultiTracker,
// Scream Tracker 2, UltraTracker, Farandole and Asylum.
#include "engine/sound/module_formats.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace ModuleFormats {

namespace {

bool digit(uint8_t c) { return c >= '0' && c <= '9'; }

// What a ProTracker-style signature says: known at all, its channel count,
// whether it is a Startrekker module, and whether samples may be 16-bit.
struct ModKind {
    bool known = false;
    int channels = 0;
    bool trekker = false;
    bool wideSamples = false;
};

// Decodes the four-byte tag found at offset 1080. A FLT or EXO tag is known only with the digit 4
// or 8. xCHN gives 0 to 9 channels, and walkMod refuses 0. xxCH and xxCN give two digits, so 16CH
// means 16 channels, and only the CH form allows 16-bit samples.
ModKind modKind(const uint8_t id[4])
{
    ModKind k;
    k.known = true;
    if (!std::memcmp(id, "M.K.", 4) || !std::memcmp(id, "M!K!", 4)) {
        k.channels = 4;
    } else if ((!std::memcmp(id, "FLT", 3) || !std::memcmp(id, "EXO", 3)) && digit(id[3])) {
        const int c = id[3] - '0';
        k.known = c == 4 || c == 8;
        k.channels = c;
        k.trekker = true;
    } else if (!std::memcmp(id, "OKTA", 4) || !std::memcmp(id, "CD81", 4)) {
        k.channels = 8;
    } else if (!std::memcmp(id + 1, "CHN", 3) && digit(id[0])) {
        k.channels = id[0] - '0';
    } else if ((!std::memcmp(id + 2, "CH", 2) || !std::memcmp(id + 2, "CN", 2)) && digit(id[0]) &&
               digit(id[1])) {
        k.channels = (id[0] - '0') * 10 + (id[1] - '0');
        k.wideSamples = id[3] == 'H';
    } else {
        k.known = false;
    }
    return k;
}

// The patterns a ProTracker-style order table makes the loader read: up to
// the highest one played, or listed anywhere when the unplayed rest of the
// table holds no junk.
int storedPatterns(const uint8_t order[128], int songLength)
{
    // For song length 3 with orders 0, 5 and 2 and the rest of the table zero, highest is 5 and 6
    // patterns are read. Any byte of 0x80 or more past the song length makes the whole tail
    // ignored.
    int highest = 0;
    for (int t = 0; t < songLength; ++t)
        highest = std::max<int>(highest, order[t]);
    bool clean = true;
    for (int t = songLength; t < 128; ++t)
        clean = clean && order[t] < 0x80;
    if (clean)
        for (int t = songLength; t < 128; ++t)
            highest = std::max<int>(highest, order[t]);
    return highest + 1;
}

// Samples of `frames[i]` 8- or 16-bit frames read one after another from at.
bool samplesInOrder(ModuleScan& s, int64_t at, const uint64_t* frames, const bool* wide, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (!s.sample(at, frames[i], wide[i]))
            return false;
        // Each frame takes one or two bytes, so the next sample starts right after this one's
        // bytes.
        at += int64_t(frames[i] * (wide[i] ? 2 : 1));
    }
    return true;
}

// The Soundtracker head: title, 15 samples, song length and order table,
// with the loader's checks for printable names and a sane order table.
struct SoundtrackerHead {
    // The fifteen sample lengths, counted in 16-bit words.
    uint16_t words[15] = {};
    int songLength = 0;
    uint8_t order[128] = {};
};

// A name field holds printable characters, then nothing but zeros.
bool cleanName(const char* name, int length, signed char lowest)
{
    // Bytes are compared as signed, so any byte of 0x80 or more counts as below lowest and fails.
    // After the first zero byte, every byte up to length must also be zero: "AB\0C" fails.
    int t = 0;
    for (; t < length; ++t)
        if (name[t] && static_cast<signed char>(name[t]) < lowest)
            return false;
    for (t = 0; t < length && name[t]; ++t) {
    }
    for (; t < length; ++t)
        if (name[t])
            return false;
    return true;
}

bool readSoundtrackerHead(ModuleScan& s, SoundtrackerHead& h)
{
    char name[22];
    // The title may hold nothing below a space, while sample names allow bytes from 14. Both check
    // 20 bytes, although a sample name takes 22.
    s.read(name, 20);
    if (!cleanName(name, 20, 32))
        return false;
    for (uint16_t& words : h.words) {
        s.read(name, 22);
        if (!cleanName(name, 20, 14))
            return false;
        words = s.be16();
        // Any bit set in the high nibble of the finetune byte refuses the file.
        if (s.u8() >> 4)
            return false; // finetune
        s.consume(5);
    }
    h.songLength = s.u8();
    const uint8_t restart = s.u8();
    if (h.songLength == 0 || h.songLength > 128)
        return false;
    // The restart byte passes when it is 0x78 to 0x7F, when it is 0x6A, or when it is no greater
    // than the song length.
    if ((restart & 0xF8) != 0x78 && restart != 0x6A && restart > h.songLength)
        return false;
    s.read(h.order, 128);
    // Any order entry above 63 refuses the file.
    for (uint8_t p : h.order)
        if (p > 63)
            return false;
    return !s.ended();
}

} // namespace

bool testMod(ModuleScan& s)
{
    uint8_t id[4];
    // The tag follows the 20-byte title, 31 sample headers of 30 bytes, 2 bytes and the 128-byte
    // order table: 20 + 930 + 130 = 1080.
    s.seek(1080);
    return s.read(id, 4) && modKind(id).known;
}

bool walkMod(ModuleScan& s)
{
    uint64_t frames[31];
    bool wide[31];
    uint8_t volume[31];
    s.consume(20);
    for (int i = 0; i < 31; ++i) {
        s.consume(22);
        // Lengths are stored in words, so a stored 1000 means 2000 frames.
        frames[i] = uint64_t(s.be16()) * 2;
        s.u8();
        volume[i] = s.u8();
        s.consume(4);
    }
    // A song length above 128 is taken as 128.
    const int songLength = std::min<int>(s.u8(), 128);
    s.u8();
    uint8_t order[128];
    uint8_t id[4];
    s.read(order, 128);
    s.read(id, 4);
    const ModKind kind = modKind(id);
    if (s.ended() || !kind.known || kind.channels == 0)
        return false;
    int channels = kind.channels;
    // A Startrekker module claiming eight channels with odd patterns in its
    // order table has four.
    if (kind.trekker && channels == 8 && std::any_of(order, order + 128, [](uint8_t p) { return p & 1; }))
        channels = 4;
    // An eight-channel Startrekker module keeps its even order entries, which are halved before
    // the patterns are counted.
    if (kind.trekker && channels == 8)
        for (uint8_t& p : order)
            p >>= 1;
    // 64 rows of 4-byte notes per channel: 3 patterns on 4 channels take 3 * 64 * 4 * 4 = 3072
    // bytes.
    const int64_t patterns = int64_t(storedPatterns(order, songLength)) * 64 * channels * 4;
    if (!s.holds(s.tell(), patterns))
        return false;
    for (int i = 0; i < 31; ++i)
        wide[i] = kind.wideSamples && (volume[i] & 0x80);
    return samplesInOrder(s, s.tell() + patterns, frames, wide, 31);
}

bool testM15(ModuleScan& s)
{
    SoundtrackerHead h;
    return readSoundtrackerHead(s, h);
}

bool walkM15(ModuleScan& s)
{
    SoundtrackerHead h;
    if (!readSoundtrackerHead(s, h))
        return false;
    // Soundtracker modules always have 4 channels.
    const int64_t patterns = int64_t(storedPatterns(h.order, h.songLength)) * 64 * 4 * 4;
    if (!s.holds(s.tell(), patterns))
        return false;
    uint64_t frames[15];
    bool wide[15] = {};
    for (int i = 0; i < 15; ++i)
        frames[i] = uint64_t(h.words[i]) * 2;
    return samplesInOrder(s, s.tell() + patterns, frames, wide, 15);
}

bool test669(ModuleScan& s)
{
    uint8_t table[128];
    // The tag is 'if' or 'JN', then 108 bytes, then the sample count (up to 64), the pattern count
    // (up to 128) and a third byte (up to 127). Three 128-byte tables follow: orders below 0x80 or
    // exactly 0xFF, tempos from 1 to 32, and last rows up to 0x3F.
    if (!s.read(table, 2) || (std::memcmp(table, "if", 2) && std::memcmp(table, "JN", 2)))
        return false;
    s.skip(108);
    if (s.u8() > 64 || s.u8() > 128 || s.u8() > 127)
        return false;
    if (!s.read(table, 128))
        return false;
    for (uint8_t o : table)
        if (o >= 0x80 && o != 0xFF)
            return false;
    if (!s.read(table, 128))
        return false;
    for (uint8_t tempo : table)
        if (tempo == 0 || tempo > 32)
            return false;
    if (!s.read(table, 128))
        return false;
    for (uint8_t lastRow : table)
        if (lastRow > 0x3F)
            return false;
    return true;
}

bool walk669(ModuleScan& s)
{
    s.consume(110);
    const int samples = s.u8();
    const int patterns = s.u8();
    s.consume(1 + 3 * 128);
    // The sample count also bounds the 64-entry arrays below.
    if (samples == 0 || samples > 64 || patterns == 0)
        return false;
    uint64_t frames[64];
    bool wide[64] = {};
    for (int i = 0; i < samples; ++i) {
        // Each sample header takes 25 bytes: 13 bytes, then the length and two loop points.
        s.consume(13);
        const int32_t length = int32_t(s.le32());
        const int32_t loopStart = int32_t(s.le32());
        const int32_t loopEnd = int32_t(s.le32());
        // The fields are read as signed; the loop points may be -1 but nothing lower, and the
        // length may not be negative.
        if (length < 0 || loopStart < -1 || loopEnd < -1)
            return false;
        frames[i] = uint64_t(length);
    }
    // Each pattern is 64 rows of 8 channels at 3 bytes a note.
    const int64_t bytes = int64_t(patterns) * 64 * 8 * 3;
    if (!s.holds(s.tell(), bytes))
        return false;
    return samplesInOrder(s, s.tell() + bytes, frames, wide, size_t(samples));
}

bool testMtm(ModuleScan& s) { return s.matches(0, "MTM", 3); }

bool walkMtm(ModuleScan& s)
{
    s.consume(24);
    const int tracks = s.le16();
    // The pattern count is stored one less.
    const int patterns = s.u8() + 1;
    s.u8();
    const int comment = s.le16();
    const int samples = s.u8();
    s.consume(2);
    const int channels = s.u8();
    s.consume(32);
    if (s.ended() || samples == 0 || channels == 0)
        return false;
    // samples comes from one byte, so 256 entries always suffice.
    uint64_t frames[256];
    bool wide[256];
    for (int i = 0; i < samples; ++i) {
        s.consume(22);
        const uint32_t length = s.le32();
        s.consume(10);
        wide[i] = s.u8() & 1;
        // 16-bit lengths are stored in bytes and halved to frames.
        frames[i] = wide[i] ? length >> 1 : length;
        if (s.ended())
            return false;
    }
    // The order table, the tracks of 64 three-byte rows, then the patterns'
    // track lists of 32 words; the comment and the samples follow.
    const int64_t data = 128 + int64_t(tracks) * 192 + int64_t(patterns) * 64;
    if (!s.holds(s.tell(), data))
        return false;
    // The comment length read from the header is skipped as well.
    return samplesInOrder(s, s.tell() + data + comment, frames, wide, size_t(samples));
}

bool testStm(ModuleScan& s)
{
    uint8_t head[44];
    s.seek(20);
    s.read(head, 44);
    // Reads 44 bytes from offset 20. The first 8 must name one of kScreamTrackers, the byte at 29
    // must be 2, and the file may not carry SCRM at offset 60.
    if (head[9] != 2 || !std::memcmp(head + 40, "SCRM", 4))
        return false;
    return std::any_of(std::begin(kScreamTrackers), std::end(kScreamTrackers),
                       [&](const char* t) { return !std::memcmp(head, t, 8); });
}

bool walkStm(ModuleScan& s)
{
    s.consume(32);
    const int tempo = s.u8();
    const int patterns = s.u8();
    s.consume(14);
    if (tempo == 0 || patterns > 128)
        return false;
    uint16_t length[31];
    // 31 sample headers of 32 bytes each, with the length 16 bytes in.
    for (uint16_t& l : length) {
        s.consume(16);
        l = s.le16();
        s.consume(14);
    }
    s.consume(128);
    if (s.ended())
        return false;
    const int64_t bytes = int64_t(patterns) * 64 * 4 * 4;
    if (!s.holds(s.tell(), bytes))
        return false;
    // Each sample starts on a 16-byte boundary.
    int64_t at = (s.tell() + bytes + 15) & ~int64_t(15);
    for (uint16_t l : length) {
        // A length of 1 counts as an empty sample.
        const uint64_t frames = l == 1 ? 0 : l;
        if (!s.sample(at, frames, false))
            return false;
        // A sample at 1040 with 100 frames puts the next one at (1040 + 100 + 15) & ~15 = 1152.
        at = (at + int64_t(frames) + 15) & ~int64_t(15);
    }
    return true;
}

bool testUlt(ModuleScan& s)
{
    char id[15];
    // The version digit after the tag must be '1' to '4'.
    return s.read(id, 15) && !std::memcmp(id, "MAS_UTrack_V00", 14) && id[14] >= '1' && id[14] <= '4';
}

bool walkUlt(ModuleScan& s)
{
    char id[15];
    s.read(id, 15);
    s.consume(32);
    const int textLines = s.u8();
    if (s.ended())
        return false;
    // From version 2, the header's count of 32-byte text lines follows.
    if (id[14] > '1')
        s.consume(int64_t(textLines) * 32);
    const int samples = s.u8();
    if (s.ended())
        return false;
    uint64_t frames[256];
    bool wide[256];
    for (int i = 0; i < samples; ++i) {
        // 52 bytes come before the start and end fields, then a byte and the flags byte whose bit
        // 4 marks 16-bit.
        s.consume(32 + 12 + 8);
        const uint32_t start = s.le32();
        const uint32_t end = s.le32();
        s.u8();
        wide[i] = s.u8() & 4;
        // Version 4 sample headers end with 4 more bytes, earlier ones with 2.
        s.consume(id[14] >= '4' ? 4 : 2);
        // The length is end minus start, taken as an unsigned 32-bit difference.
        frames[i] = uint32_t(end - start);
        if (s.ended())
            return false;
    }
    s.consume(256);
    // The channel and pattern counts are stored one less.
    const int channels = s.u8() + 1;
    const int patterns = s.u8() + 1;
    if (id[14] >= '3')
        s.consume(std::min(channels, 63));
    // Every track of 64 rows takes at least one repeated event of 7 bytes;
    // the samples follow the tracks.
    const int64_t tracks = int64_t(channels) * patterns * 7;
    return samplesInOrder(s, s.tell() + tracks, frames, wide, size_t(samples));
}

// At least 47 bytes must exist, with the tag at 0 and CR, LF, 0x1A at 44.
bool testFar(ModuleScan& s) { return s.holds(0, 47) && s.matches(0, "FAR\xFE", 4) && s.matches(44, "\r\n\x1A", 3); }

bool walkFar(ModuleScan& s)
{
    s.consume(47);
    // The header length sits at offset 47 and later marks where the patterns begin.
    const int headerLength = s.le16();
    s.consume(47);
    // At offset 96 a text length, and that many bytes, follow.
    const int text = s.le16();
    s.consume(text);
    if (s.ended())
        return false;
    // After 259 more bytes come 256 pattern sizes.
    s.consume(259);
    uint16_t patternSize[256];
    for (uint16_t& size : patternSize)
        size = s.le16();
    if (s.ended())
        return false;
    int patterns = 0;
    // Patterns are counted up to the last one with a nonzero size; empty ones before it are
    // skipped in the loop.
    for (int t = 0; t < 256; ++t)
        if (patternSize[t])
            patterns = t + 1;
    // The patterns start where the header says it ends.
    s.seek(headerLength);
    for (int t = 0; t < patterns; ++t) {
        if (!patternSize[t])
            continue;
        const int rows = s.u8();
        s.u8();
        // A pattern's size must be at least 2 plus 64 for each row its first byte states.
        if (patternSize[t] < 2 + rows * 64)
            return false;
        // The cells are taken in whole four-byte units after the two header bytes: a size of 263
        // gives 261 / 4 * 4 = 260 bytes.
        const int64_t cells = (int64_t(patternSize[t]) - 2) / 4 * 4;
        if (!s.holds(s.tell(), cells))
            return false;
        s.consume(cells);
    }
    // A bitmap of which of 64 samples are present, bit t & 7 of byte t >> 3.
    uint8_t map[8];
    if (!s.read(map, 8))
        return false;
    int samples = 0;
    // The sample count runs to the highest set bit, and unset slots are skipped below.
    for (int t = 0; t < 64; ++t)
        if (map[t >> 3] & (1 << (t & 7)))
            samples = t + 1;
    if (samples == 0)
        return false;
    for (int t = 0; t < samples; ++t) {
        if (!(map[t >> 3] & (1 << (t & 7))))
            continue;
        s.consume(32);
        const uint32_t length = s.le32();
        s.consume(10);
        const bool wide = s.u8() & 1;
        s.u8();
        if (s.ended())
            return false;
        // 16-bit samples are read at twice the length the file sets aside.
        if (!s.sample(s.tell(), length, wide, ModuleScan::Coding::Plain, length))
            return false;
        // The walk moves on by the stored length, not by the doubled length read for a 16-bit
        // sample.
        s.skip(length);
    }
    return true;
}

bool testAsy(ModuleScan& s) { return s.matches(0, "ASYLUM Music Format V1.0", 24); }

bool walkAsy(ModuleScan& s)
{
    // Counts at 0x23; sample records of 37 bytes from 0x126, each with its length 25 bytes in. All
    // 64 records are read, but only the first 31 are kept.
    s.seek(0x23);
    const int patterns = s.u8();
    const int orders = s.u8();
    uint64_t frames[31];
    for (int t = 0; t < 64; ++t) {
        s.seek(0x126 + t * 37 + 25);
        const uint32_t length = s.le32();
        s.le32();
        s.le32();
        if (t < 31)
            frames[t] = length;
    }
    if (s.ended() || patterns == 0 || orders == 0)
        return false;
    constexpr int64_t kPatterns = 0xA66;
    // The patterns start at the fixed offset 0xA66 and take 64 rows of 8 channels at 4 bytes a
    // note.
    const int64_t bytes = int64_t(patterns) * 64 * 8 * 4;
    if (!s.holds(kPatterns, bytes))
        return false;
    // Asylum samples are all counted as 8-bit.
    const bool wide[31] = {};
    return samplesInOrder(s, kPatterns + bytes, frames, wide, 31);
}

} // namespace ModuleFormats
