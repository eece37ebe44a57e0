// module_formats_chunked.cpp -- formats read as a chain of chunks, a list of
// tracks or a tree of pointers: Oktalyzer, DSIK, DSMI, OctaMED, General
// DigiMusic and the library's own UNI format.
#include "engine/sound/module_formats.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ModuleFormats {

namespace {

// Past 2^31 - 1 the engine's reader refuses a seek, and a chunk chain that
// long or that wraps around would send the loader back over old chunks.
constexpr int64_t kFarthest = 0x7FFFFFFF;

// A sample as a walk collects it before checking: where its data starts (kUnknown until a body
// chunk or an offset places it), its frame count, whether each frame takes two bytes, and how its
// data is coded.
struct Sample {
    int64_t at = ModuleScan::kUnknown;
    uint64_t frames = 0;
    bool wide = false;
    ModuleScan::Coding coding = ModuleScan::Coding::Plain;
};

} // namespace

// Only the eight-byte tag at offset 0 decides; whether the chunks after it are complete and in
// order is left to the walk.
bool testOkt(ModuleScan& s) { return s.matches(0, "OKTASONG", 8); }

// Reads the chunk chain that follows the tag. Each chunk is a four-character id and a big-endian
// length, and the walk always seeks to the chunk's start plus that length, whatever it read
// inside, so a short read within one chunk never shifts the next. Each kind except SBOD and PBOD
// may appear only once. The loop ends when no further id and length can be read.
bool walkOkt(ModuleScan& s)
{
    std::vector<Sample> samples;
    // Index of the next sample that an SBOD chunk fills; samples with no frames get no body and
    // are passed over.
    size_t nextBody = 0;
    int channels = 0, patterns = 0, positions = 0, bodies = 0;
    bool seenCmod = false, seenSamp = false, seenSpee = false, seenSlen = false, seenPlen = false,
         seenPatt = false;
    s.seek(8);
    for (;;) {
        char id[4];
        s.read(id, 4);
        const uint32_t length = s.be32();
        // A chain that runs out mid-header ends the loop without failing; the checks after the
        // loop decide whether every needed chunk was seen.
        if (s.ended())
            break;
        const int64_t at = s.tell();
        if (!std::memcmp(id, "CMOD", 4)) {
            if (seenCmod)
                return false;
            seenCmod = true;
            // One word per pair of channels, and a nonzero word makes the pair two channels, so
            // the total lies between 4 and 8.
            for (int t = 0; t < 4; ++t)
                channels += s.be16() ? 2 : 1;
        } else if (!std::memcmp(id, "SAMP", 4)) {
            // Each sample header takes 32 bytes: 20 bytes, a big-endian length, then 8 more. A
            // SAMP chunk of 100 bytes gives 3 headers and leaves 4 bytes unread.
            const uint16_t count = uint16_t(length / 32);
            if (seenSamp || count == 0)
                return false;
            seenSamp = true;
            samples.resize(count);
            for (Sample& sample : samples) {
                s.consume(20);
                const uint32_t frames = s.be32();
                s.consume(8);
                if (s.ended())
                    return false;
                // A header length of 0 stays 0, and any other is counted one short, so a length of
                // 1 gives a sample with no frames that later receives no body.
                sample.frames = frames ? frames - 1 : 0;
            }
        } else if (!std::memcmp(id, "SPEE", 4)) {
            if (seenSpee)
                return false;
            seenSpee = true;
        } else if (!std::memcmp(id, "SLEN", 4)) {
            if (seenSlen)
                return false;
            seenSlen = true;
            patterns = s.be16();
        } else if (!std::memcmp(id, "PLEN", 4)) {
            if (seenPlen)
                return false;
            seenPlen = true;
            positions = s.be16();
        } else if (!std::memcmp(id, "PATT", 4)) {
            // PATT must come after PLEN and needs a nonzero position count.
            if (!seenPlen || seenPatt || positions == 0)
                return false;
            seenPatt = true;
        } else if (!std::memcmp(id, "PBOD", 4)) {
            // A pattern body needs the channel and pattern counts first, and there may be no more
            // bodies than SLEN declared.
            if (!seenSlen || !seenCmod || bodies >= patterns)
                return false;
            ++bodies;
            const int rows = s.be16();
            // Rows times channels times 4 bytes per note must lie after the row count: 64 rows on
            // 8 channels need 2048 bytes.
            if (!s.holds(s.tell(), int64_t(rows) * channels * 4))
                return false;
        } else if (!std::memcmp(id, "SBOD", 4)) {
            if (!seenSamp)
                return false;
            // SBOD chunks go to the samples in header order, skipping those with zero frames; a
            // body with no such sample left fails the walk.
            while (nextBody < samples.size() && samples[nextBody].frames == 0)
                ++nextBody;
            if (nextBody >= samples.size())
                return false;
            // The chunk's content start becomes the sample's data offset.
            samples[nextBody++].at = at;
        }
        // at is 64-bit and length 32-bit, so the sum cannot wrap; a next chunk past kFarthest
        // could not be reached by a seek.
        if (at + length > kFarthest)
            return false;
        s.seek(at + length);
    }
    // Every header chunk must have appeared, and each declared pattern must have had exactly one
    // body.
    if (!seenCmod || !seenSamp || !seenPatt || !seenSlen || !seenPlen || bodies != patterns)
        return false;
    // A sample that never received a body still has at == kUnknown when it is handed to the scan
    // with its frame count.
    for (const Sample& sample : samples)
        if (!s.sample(sample.at, sample.frames, false))
            return false;
    return true;
}

bool testDsm(ModuleScan& s) { return s.matches(0, "RIFF", 4) && s.matches(8, "DSMF", 4); }

bool walkDsm(ModuleScan& s)
{
    char id[4];
    int64_t body = 0;
    // Blocks start after the 12 bytes of RIFF tag, length and form type.
    int64_t next = 12;
    // The next song, instrument or pattern block; others are passed over.
    auto nextBlock = [&]() {
        s.seek(next);
        for (;;) {
            s.read(id, 4);
            const uint32_t length = s.le32();
            if (s.ended())
                return false;
            if (!std::memcmp(id, "SONG", 4) || !std::memcmp(id, "INST", 4) || !std::memcmp(id, "PATT", 4)) {
                body = s.tell();
                next = body + length;
                return next <= kFarthest;
            }
            s.skip(length);
        }
    };
    // The first block of a wanted kind must be the song.
    if (!nextBlock() || std::memcmp(id, "SONG", 4))
        return false;
    s.consume(36);
    const int orders = s.le16();
    const int samples = s.le16();
    const int patterns = s.le16();
    const int channels = s.le16();
    // The song block holds 128 orders; the loader reads as many as the
    // header counts from that table, and past it into memory it does not own.
    if (orders == 0 || orders > 128 || samples == 0 || patterns == 0 || channels == 0)
        return false;
    int sample = 0, pattern = 0;
    // Instrument and pattern blocks may come in any order. Once enough of one kind have been seen,
    // further blocks of that kind are passed over. Running out of blocks before both counts are
    // met fails the walk.
    while (sample < samples || pattern < patterns) {
        if (!nextBlock())
            return false;
        if (!std::memcmp(id, "INST", 4) && sample < samples) {
            ++sample;
            s.consume(16);
            // The sample's frame count lies 16 bytes into the instrument block, and its data
            // begins 64 bytes in.
            if (!s.sample(body + 64, s.le32(), false))
                return false;
        } else if (!std::memcmp(id, "PATT", 4) && pattern < patterns) {
            ++pattern; // read until its rows are complete, never past the end
        }
    }
    return true;
}

// The three-byte tag must be followed by a version byte from 10 to 14.
bool testAmf(ModuleScan& s)
{
    char id[3];
    if (!s.read(id, 3) || std::memcmp(id, "AMF", 3))
        return false;
    const int version = s.u8();
    return version >= 10 && version <= 14;
}

bool walkAmf(ModuleScan& s)
{
    s.consume(3);
    const int version = s.u8();
    s.consume(32);
    const int samples = s.u8();
    const int orders = s.u8();
    const int tracks = s.le16();
    const int channels = s.u8();
    // From version 12 up to 32 channels are allowed; earlier versions allow 16.
    if (channels == 0 || channels > (version >= 12 ? 32 : 16))
        return false;
    s.consume(version >= 13 ? 32 : 16);
    if (version >= 13 && (s.u8() < 32 || s.u8() > 32))
        return false;
    if (s.ended() || orders == 0 || samples == 0)
        return false;
    // Each order holds a 2-byte track number per channel, and from version 14 it holds 2 more
    // bytes: 10 orders on 4 channels at version 14 take 10 * (2 + 8) = 100 bytes.
    s.consume(int64_t(orders) * ((version >= 14 ? 2 : 0) + 2 * channels));
    if (s.ended())
        return false;
    // A sample's offset field numbers it in the order its data is stored.
    std::vector<uint32_t> order(size_t(samples), 0);
    std::vector<uint32_t> length(size_t(samples), 0);
    // Each sample header takes 65 bytes: a type byte (zero means no sample), 45 bytes, the offset
    // field, the length, and 11 bytes.
    for (int i = 0; i < samples; ++i) {
        const bool kept = s.u8() != 0;
        s.consume(45);
        const uint32_t offset = s.le32();
        const uint32_t frames = s.le32();
        s.consume(11);
        if (s.ended())
            return false;
        order[size_t(i)] = kept ? offset : 0;
        length[size_t(i)] = kept ? frames : 0;
    }
    // The track table gives a stored track number for each slot. Its highest number is the count
    // of stored tracks, which may not exceed the slot count.
    int stored = 0;
    for (int t = 0; t < tracks; ++t)
        stored = std::max<int>(stored, s.le16());
    if (s.ended() || stored > tracks)
        return false;
    for (int t = 0; t < stored; ++t) {
        // A 24-bit count of three-byte events: the low word first, then the high byte.
        const uint32_t triplets = s.le16() | uint32_t(s.u8()) << 16;
        if (s.ended() || !s.holds(s.tell(), int64_t(triplets) * 3))
            return false;
        s.consume(int64_t(triplets) * 3);
    }
    // The library numbers no more samples than the module has.
    const uint32_t numbered = *std::max_element(order.begin(), order.end());
    if (numbered > uint32_t(samples))
        return false;
    // Sample data starts after the last track. Numbers 1 up to numbered are placed in turn at a
    // running offset: if the samples numbered 1 and 2 have lengths 50 and 100, number 1 lands at
    // the data start and number 2 fifty bytes later. A gap in the numbers fails the walk.
    uint32_t at = uint32_t(s.tell());
    for (uint32_t t = 1; t <= numbered; ++t) {
        const auto found = std::find(order.begin(), order.end(), t);
        if (found == order.end())
            return false;
        *found = at;
        at += length[size_t(found - order.begin())];
    }
    for (int i = 0; i < samples; ++i) {
        // A sample whose field stayed zero has no place in the data and is passed as kUnknown.
        const int64_t from = order[size_t(i)] ? int64_t(order[size_t(i)]) : ModuleScan::kUnknown;
        if (!s.sample(from, length[size_t(i)], false))
            return false;
    }
    return true;
}

bool testMed(ModuleScan& s) { return s.matches(0, "MMD0", 4) || s.matches(0, "MMD1", 4); }

bool walkMed(ModuleScan& s)
{
    // Set for an MMD1 file, whose blocks use word counts, four more header bytes and four-byte
    // notes.
    const bool mmd1 = s.be32() == 0x4D4D4431;
    s.be32();
    // The song, block list, sample list and expansion fields are absolute offsets from the first
    // byte of the data.
    const uint32_t song = s.be32();
    s.consume(4);
    const uint32_t blockList = s.be32();
    s.be32();
    const uint32_t sampleList = s.be32();
    s.be32();
    const uint32_t expansion = s.be32();
    s.consume(16);

    // 63 eight-byte entries come before the block count and the song length.
    s.seek(song);
    s.consume(63 * 8);
    const int blocks = s.be16();
    const int songLength = s.be16();
    s.consume(256);
    if (blocks > 255 || songLength > 256)
        return false;
    s.consume(23);
    const int samples = s.u8();
    if (samples > 64 || s.ended() || samples == 0 || songLength == 0 || blocks == 0)
        return false;
    if (expansion) {
        s.seek(expansion);
        s.consume(16);
        if (s.be32() > 0xFFFF)
            return false; // annotation length
    }
    // The bounds checked above, at most 64 samples and 255 blocks, keep these list reads inside
    // the arrays.
    uint32_t sampleAt[64];
    s.seek(sampleList);
    for (int t = 0; t < samples; ++t)
        sampleAt[t] = s.be32();
    if (s.ended())
        return false;
    uint32_t blockAt[255];
    s.seek(blockList);
    for (int t = 0; t < blocks; ++t)
        blockAt[t] = s.be32();
    if (s.ended())
        return false;

    for (int t = 0; t < samples; ++t) {
        // A zero pointer marks an empty slot.
        if (!sampleAt[t])
            continue;
        // Where no seek reaches, the loader reads the sample from wherever
        // the expansion's per-sample reads left it.
        if (!s.seek(sampleAt[t]))
            return false;
        const uint32_t length = s.be32();
        // Each sample starts with a big-endian length and a type word. Only type 0 passes, and its
        // data follows those six bytes.
        if (s.be16() != 0 || s.ended())
            return false; // synthetic instruments are not loaded
        // Lengths from 'MMD0' up are taken for no sample at all.
        if (!s.sample(s.tell(), length >= 0x4D4D4430 ? 0 : length, false))
            return false;
    }
    // Each block: its track and line counts, then lines x tracks notes.
    int channels = 0;
    for (int t = 0; t < blocks; ++t) {
        if (!s.seek(blockAt[t]))
            return false;
        // MMD0 stores the track and line counts in a byte each, and MMD1 in a word each followed
        // by four more bytes. Lines are stored one less, so 63 means 64.
        const int tracks = mmd1 ? s.be16() : s.u8();
        const int lines = (mmd1 ? s.be16() : s.u8()) + 1;
        if (tracks > 64 || (mmd1 && lines > 3200))
            return false;
        if (mmd1)
            s.consume(4);
        // Notes take 3 bytes in MMD0 and 4 in MMD1: 4 tracks of 64 lines need 768 bytes in MMD0.
        if (!s.holds(s.tell(), int64_t(lines) * tracks * (mmd1 ? 4 : 3)))
            return false;
        channels = std::max(channels, tracks);
    }
    // At least one block must have a track.
    return channels > 0;
}

bool testGdm(ModuleScan& s) { return s.matches(0, "GDM\xFE", 4) && s.matches(71, "GMFS", 4); }

bool walkGdm(ModuleScan& s)
{
    // The whole header is read at once and its fields taken by offset: the order table at 118 with
    // its count at 122, the patterns at 123 and 127, and the sample headers, sample data and
    // sample count at 128, 132 and 136.
    uint8_t head[157];
    // The counts are stored one less than the real ones, and an order count byte of 255 is
    // refused.
    if (!s.read(head, sizeof head) || head[122] == 255)
        return false;
    s.seek(le32At(head + 118));
    s.consume(head[122] + 1);
    if (s.ended())
        return false;
    s.seek(le32At(head + 128));
    uint32_t at = le32At(head + 132);
    // i runs up to the stored count inclusive. Each sample header is 62 bytes, with the length 45
    // bytes in and the flags byte 8 bytes after it.
    for (int i = 0; i <= head[136]; ++i) {
        s.consume(45);
        const uint32_t length = s.le32();
        s.consume(8);
        const bool wide = s.u8() & 2;
        s.consume(4);
        if (s.ended())
            return false;
        // Stored one after another, each its length in bytes; 16-bit ones
        // are read at twice that.
        if (!s.sample(at, length, wide, ModuleScan::Coding::Plain, length))
            return false;
        at += length;
    }
    // Patterns one after another, each counting its own two length bytes.
    s.seek(le32At(head + 123));
    for (int t = 0; t <= head[127]; ++t) {
        const int64_t start = s.tell();
        // A stored length below 2 is taken as 2, so each pattern moves the walk forward by at
        // least its own length bytes.
        const int64_t length = std::max<int64_t>(2, s.le16());
        if (!s.holds(start, length))
            return false;
        s.seek(start + length);
    }
    return true;
}

namespace {

// The flag bit for a module with instruments; versions before 6 always take it as set.
constexpr int kUniInstruments = 0x0004;

// Skips a string stored as a length and that many bytes.
void uniString(ModuleScan& s) { s.consume(s.le16()); }

} // namespace

// The tag must be UN04 to UN06, or APUN followed by 0x01 and a version byte from 1 to 6.
bool testUni(ModuleScan& s)
{
    uint8_t id[6];
    if (!s.read(id, 6))
        return false;
    if (!std::memcmp(id, "UN0", 3) && id[3] >= '4' && id[3] <= '6')
        return true;
    return !std::memcmp(id, "APUN\x01", 5) && id[5] >= 1 && id[5] <= 6;
}

bool walkUni(ModuleScan& s)
{
    uint8_t id[4];
    s.read(id, 4);
    // For APUN, id[3] is 'N', so the two bytes after the tag, 0x01 and the version byte, are read
    // big-endian below and give 0x101 to 0x106.
    int version = id[3] != 'N' ? id[3] - '0' : 0x100;
    int flags, channels, positions, patterns, tracks, instruments, samples = 0;
    if (version >= 6) {
        // UN06 has a single byte where APUN has its version word.
        if (version == 6)
            s.u8();
        else
            version = s.be16();
        // Only the low four flag bits are kept.
        flags = s.be16() & 0xF;
        channels = s.u8();
        s.u8();
        positions = s.be16();
        patterns = s.be16();
        tracks = s.be16();
        instruments = s.be16();
        samples = s.be16();
        s.consume(5);
        if (version >= 0x106)
            s.consume(2);
    } else {
        channels = s.u8();
        positions = s.le16();
        if (version == 5)
            s.consume(2);
        patterns = s.le16();
        tracks = s.le16();
        instruments = s.le16();
        // These 291 bytes are skipped whole, so the older versions' position and channel counts
        // are bounded below instead of being used as sizes.
        s.consume(2 + 256 + 32 + 1);
        flags = kUniInstruments;
    }
    // Two or three length-prefixed strings are read; the middle one is read only before version
    // 0x102.
    uniString(s);
    if (version < 0x102)
        uniString(s);
    uniString(s);
    if (s.ended() || positions == 0)
        return false;
    // From version 6 each position takes one byte, or two from 0x100, followed by three bytes per
    // channel.
    if (version >= 6)
        s.consume((version >= 0x100 ? 2 : 1) * int64_t(positions) + 3 * channels);
    else if (positions > 256 || channels > 32)
        return false;

    std::vector<Sample> list;
    if (version >= 6) {
        if (samples == 0)
            return false;
        // Each sample: a flags word, 7 bytes, a big-endian frame count, 22 bytes and a name
        // string.
        for (int i = 0; i < samples; ++i) {
            Sample sample;
            const int bits = s.be16();
            s.consume(7);
            sample.frames = s.be32();
            s.consume(22);
            uniString(s);
            if (s.ended())
                return false;
            sample.wide = bits & 1;
            // From version 0x102, bit 0x20 marks IT-style compression, and the sample is then
            // counted at the fewest bytes that compression can take.
            if (version >= 0x102 && (bits & 0x20))
                sample.coding = ModuleScan::Coding::ItPacked;
            list.push_back(sample);
        }
        if (flags & kUniInstruments) {
            if (instruments == 0)
                return false;
            for (int i = 0; i < instruments; ++i) {
                s.consume(13);
                for (int envelope = 0; envelope < 3; ++envelope) {
                    s.u8();
                    const int points = s.u8();
                    // From 0x100 every envelope reserves room for 32 points; before that only its
                    // own point count is stored.
                    s.consume(4 + 4 * (version >= 0x100 ? 32 : points));
                }
                s.consume((version >= 0x103 ? 240 : 120) + 120);
                uniString(s);
                if (s.ended())
                    return false;
            }
        }
    } else {
        if (instruments == 0)
            return false;
        // In the older versions the samples are nested in their instruments, and each instrument
        // begins with its sample count.
        for (int i = 0; i < instruments; ++i) {
            const int count = s.u8();
            s.consume(96 + 2 * (5 + 48) + 6);
            uniString(s);
            for (int n = 0; n < count; ++n) {
                Sample sample;
                s.consume(5);
                sample.frames = s.le32();
                s.consume(8);
                sample.wide = s.le16() & 1;
                uniString(s);
                if (s.ended())
                    return false;
                list.push_back(sample);
            }
        }
        if (list.empty())
            return false;
    }
    // The row counts and the track table, then the tracks, each its length
    // and as many bytes; the sample data follows in order.
    if (patterns == 0 || channels == 0 || tracks == 0)
        return false;
    // Each pattern takes a row-count word plus one track-index word per channel: 10 patterns on 4
    // channels take 2 * 10 * 5 = 100 bytes.
    const int64_t table = 2 * int64_t(patterns) * (1 + channels);
    if (!s.holds(s.tell(), table))
        return false;
    s.consume(table);
    for (int t = 0; t < tracks; ++t) {
        // Tracks are length-prefixed, big-endian from version 6 and little-endian before; an empty
        // track fails the walk.
        const int length = version >= 6 ? s.be16() : s.le16();
        if (length == 0 || s.ended() || !s.holds(s.tell(), length))
            return false;
        s.consume(length);
    }
    // The samples are stored back to back, and each one advances the offset by leastBytes for its
    // frames, width and coding.
    int64_t at = s.tell();
    for (const Sample& sample : list) {
        if (!s.sample(at, sample.frames, sample.wide, sample.coding))
            return false;
        at += int64_t(ModuleScan::leastBytes(sample.frames, sample.wide, sample.coding));
    }
    return true;
}

} // namespace ModuleFormats
