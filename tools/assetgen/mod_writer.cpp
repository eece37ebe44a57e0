// mod_writer.cpp -- ProTracker module encoding: a 1084-byte head (title, 31
// sample headers, order table, "M.K."), the patterns, then the sample data.
#include "tools/assetgen/mod_writer.h"

namespace AssetGen {

namespace {

// Periods of octaves 1..3 at fine-tune 0.
constexpr uint16_t kPeriods[3][12] = {
    {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453},
    {428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226},
    {214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113},
};

// Cuts text to width bytes, then pads it with zero bytes so the field is always exactly width
// long; "lead" in a 22-byte field gives 4 letters and 18 zeros.
void putText(std::string& out, const std::string& text, size_t width)
{
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out += field;
}

// Writes only the low 16 bits of v, high byte first.
void putU16be(std::string& out, uint32_t v)
{
    out.push_back(char((v >> 8) & 0xFF));
    out.push_back(char(v & 0xFF));
}

// Rounds the byte count up to even, so 5 bytes give 6 and 4 stay 4, because the head stores
// lengths in two-byte words.
uint32_t evenLength(const ModSample& s) { return uint32_t((s.data.size() + 1) & ~size_t(1)); }

bool fits(const ModSong& song)
{
    if (song.samples.size() > 31 || song.patterns.empty() || song.patterns.size() > 64) return false;
    if (song.order.empty() || song.order.size() > 128) return false;
    // Readers count the stored patterns from the order table: every pattern
    // must be reached by it, and nothing beyond.
    size_t highest = 0;
    for (uint8_t p : song.order) highest = p > highest ? p : highest;
    // An order of {0, 1, 2, 3} has highest 3, so it needs exactly four patterns; {0, 2} with three
    // patterns also passes, since pattern 1 is stored even though it is never played.
    if (highest + 1 != song.patterns.size()) return false;
    for (const ModSample& s : song.samples) {
        const uint32_t len = evenLength(s);
        // 131070 is 65535 words, the most a 16-bit word count holds; odd loop offsets fail because
        // the head stores them halved.
        if (len > 131070 || s.volume > 64 || (s.loopStart | s.loopLength) & 1) return false;
        if (s.loopLength && s.loopStart + s.loopLength > len) return false;
    }
    for (const ModPattern& p : song.patterns)
        for (const auto& row : p)
            for (const ModCell& c : row)
                if (c.sample > 31 || c.effect > 15 || c.period > 0xFFF) return false;
    return true;
}

} // namespace

uint16_t modPeriod(int octave, int semitone)
{
    if (octave < 1 || octave > 3 || semitone < 0 || semitone > 11) return 0;
    return kPeriods[octave - 1][semitone];
}

std::string encodeMod(const ModSong& song)
{
    // Any song outside the format yields an empty string, not a partial file.
    if (!fits(song)) return {};
    std::string out;
    putText(out, song.title, 20);
    // All 31 slots are written at 30 bytes each, so the head is 20 + 930 + 2 + 128 + 4 = 1084
    // bytes.
    for (size_t i = 0; i < 31; ++i) {
        if (i >= song.samples.size()) {
            out.append(22, '\0');
            putU16be(out, 0);
            out.push_back('\0');
            out.push_back('\0');
            putU16be(out, 0);
            putU16be(out, 1);  // "no loop" is a one-word loop
            continue;
        }
        const ModSample& s = song.samples[i];
        putText(out, s.name, 22);
        // The length is stored in words.
        putU16be(out, evenLength(s) / 2);
        out.push_back('\0');  // fine-tune 0
        out.push_back(char(s.volume));
        putU16be(out, s.loopLength ? s.loopStart / 2 : 0);
        putU16be(out, s.loopLength ? s.loopLength / 2 : 1);
    }
    out.push_back(char(song.order.size()));
    out.push_back('\0');  // restart at the first position
    // The order table is always 128 bytes, and unused positions stay zero.
    std::string order(128, '\0');
    for (size_t i = 0; i < song.order.size(); ++i) order[i] = char(song.order[i]);
    out += order;
    out += "M.K.";
    for (const ModPattern& p : song.patterns)
        for (const auto& row : p)
            for (const ModCell& c : row) {
                // Sample 17 (0x11) at period 428 (0x1AC) with effect 0 gives the bytes 0x11, 0xAC,
                // 0x10, then param.
                out.push_back(char((c.sample & 0xF0) | (c.period >> 8)));
                out.push_back(char(c.period & 0xFF));
                out.push_back(char(((c.sample & 0x0F) << 4) | c.effect));
                out.push_back(char(c.param));
            }
    // Data follows in slot order, and each sample is padded to the even length its header gave.
    for (const ModSample& s : song.samples) {
        for (int8_t v : s.data) out.push_back(char(v));
        if (s.data.size() & 1) out.push_back('\0');
    }
    return out;
}

} // namespace AssetGen
