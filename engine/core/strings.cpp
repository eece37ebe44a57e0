// strings.cpp -- base64, hexadecimal, replacing, splitting, case, accent
// folding and the key=value escapes.
#include "engine/core/strings.h"

namespace {

// Index 0..63 of a six-bit group gives its character; base64Value is the inverse.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kHexDigits[] = "0123456789ABCDEF";

// Value of a base64 character; only called on characters isBase64Char accepts.
uint32_t base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : 63;
}

// Any other byte counts as digit 0, so parseHex32 reads a bad digit as 0 rather than failing.
uint32_t hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

// Base letter of an accented Latin-1 letter, or 0 for every other byte.
char foldedLetter(unsigned char c)
{
    // Ranges are inclusive at both ends; a byte outside every range gives 0 and foldAccents leaves
    // it unchanged.
    struct Range { unsigned char first, last; char letter; };
    static const Range ranges[] = {
        {0xC0, 0xC5, 'A'}, {0xC7, 0xC7, 'C'}, {0xC8, 0xCB, 'E'}, {0xCC, 0xCF, 'I'},
        {0xD1, 0xD1, 'N'}, {0xD2, 0xD6, 'O'}, {0xD9, 0xDC, 'U'}, {0xDD, 0xDD, 'Y'},
        {0xE0, 0xE5, 'a'}, {0xE7, 0xE7, 'c'}, {0xE8, 0xEB, 'e'}, {0xEC, 0xEF, 'i'},
        {0xF1, 0xF1, 'n'}, {0xF2, 0xF6, 'o'}, {0xF9, 0xFC, 'u'}, {0xFD, 0xFD, 'y'},
    };
    for (const Range& r : ranges)
        if (c >= r.first && c <= r.last)
            return r.letter;
    return 0;
}

struct Replacement { const char* what; const char* with; };

// The escape words, in the order they are applied.
const Replacement kEscapes[] = {
    {"\r", "\n"}, {"\\", "\\\\"}, {"\n", "\\n"}, {"=", "\\equal"},
    {"*", "\\star"}, {"#", "\\diese"}, {";", "\\coma"},
};
// Escape words are found before doubled backslashes are halved.
const Replacement kUnescapes[] = {
    {"\\n", "\n"}, {"\\equal", "="}, {"\\star", "*"}, {"\\diese", "#"},
    {"\\coma", ";"}, {"\\\\", "\\"},
};

} // namespace

namespace Strings {

const char* base64Alphabet() { return kAlphabet; }

bool isBase64Char(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '/';
}

bool base64Encode(const std::string& in, std::string& out)
{
    out.clear();
    // Empty input gives false with out left empty.
    if (in.empty())
        return false;
    // Four characters per three bytes, rounded up: 4 bytes give 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= in.size(); i += 3) {
        // Three bytes make 24 bits, read as four six-bit indexes, most significant first.
        uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One leftover byte gives two characters and "==", two give three characters and "=". The byte
    // 0xFF: v = 0xFF0000, v >> 18 = 63 ('/'), (v >> 12) & 63 = 48 ('w'), so "/w==".
    size_t rest = in.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16;
        if (rest == 2)
            v |= uint32_t(uint8_t(in[i + 1])) << 8;
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return true;
}

bool base64EncodeInPlace(std::string& text)
{
    std::string out;
    bool ok = base64Encode(text, out);
    // The text is swapped even on failure; empty text stays empty and the answer is false.
    text.swap(out);
    return ok;
}

bool base64Decode(const std::string& in, std::string& out)
{
    out.clear();
    if (in.empty())
        return false;
    // Decoding stops at the first '=', so anything after it is ignored, padding or not.
    size_t end = in.find('=');
    if (end == std::string::npos)
        end = in.size();
    // Any other character before the end, whitespace included, fails with out empty.
    for (size_t i = 0; i < end; ++i)
        if (!isBase64Char(uint8_t(in[i])))
            return false;
    out.reserve(end / 4 * 3 + 2);
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < end; ++i) {
        // Each character adds six bits; four characters fill 24 bits and give three bytes.
        bits = bits << 6 | base64Value(uint8_t(in[i]));
        if (++count == 4) {
            out += char(bits >> 16);
            out += char(bits >> 8);
            out += char(bits);
            bits = 0;
            count = 0;
        }
    }
    // A final run of n characters gives n - 1 bytes; its spare low bits are ignored.
    if (count == 2) {
        out += char(bits >> 4);
    } else if (count == 3) {
        out += char(bits >> 10);
        out += char(bits >> 2);
    }
    return true;
}

bool base64DecodeInPlace(std::string& text)
{
    std::string out;
    bool ok = base64Decode(text, out);
    text.swap(out);
    return ok;
}

uint32_t base64ToU32(const std::string& text)
{
    std::string bytes;
    // Only exactly four decoded bytes count, so 0 is the answer both for bad text and for the
    // value 0.
    if (!base64Decode(text, bytes) || bytes.size() != 4)
        return 0;
    return uint32_t(uint8_t(bytes[0])) << 24 | uint32_t(uint8_t(bytes[1])) << 16 |
           uint32_t(uint8_t(bytes[2])) << 8 | uint8_t(bytes[3]);
}

void u32ToBase64(uint32_t value, std::string& out)
{
    // Most significant byte first; four bytes always encode to eight characters ending in "==".
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    base64Encode(std::string(bytes, 4), out);
}

uint32_t parseHex32(const std::string& text)
{
    // Only the first eight characters are read, most significant digit first; the rest of the text
    // is ignored.
    if (text.size() < 8)
        return 0;
    uint32_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v = v << 4 | hexValue(uint8_t(text[i]));
    return v;
}

bool hexEncode(const std::string& in, std::string& out)
{
    out.clear();
    out.reserve(in.size() * 2);
    for (char c : in) {
        // Upper-case digits, high nibble first: the byte 0x3A becomes "3A".
        out += kHexDigits[uint8_t(c) >> 4];
        out += kHexDigits[uint8_t(c) & 15];
    }
    // False for empty input, out then empty too.
    return !in.empty();
}

bool hexEncodeInPlace(std::string& text)
{
    std::string out;
    bool ok = hexEncode(text, out);
    text.swap(out);
    return ok;
}

void replaceAll(std::string& text, const std::string& what, const std::string& with)
{
    // An empty search text would match at every position forever.
    if (what.empty())
        return;
    size_t pos = text.find(what);
    while (pos != std::string::npos) {
        text.replace(pos, what.size(), with);
        // The search resumes after the inserted text, so a replacement that contains the search
        // text is not searched again: replacing "\" by "\\" in "a\b" gives "a\\b" and ends.
        pos = text.find(what, pos + with.size());
    }
}

void replaceAll(const std::string& text, const std::string& what, const std::string& with,
                std::string& out)
{
    out = text;
    replaceAll(out, what, with);
}

void split(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces)
{
    pieces.clear();
    if (text.empty())
        return;
    if (delimiter.empty()) {
        // A zero byte gives an empty piece, as in the C-string form of the text.
        for (char c : text)
            pieces.emplace_back(c == '\0' ? std::string() : std::string(1, c));
        return;
    }
    size_t start = 0;
    // Adjacent delimiters give an empty piece and a leading delimiter a leading empty piece, but a
    // trailing delimiter adds none: "a,,b," by "," gives "a", "", "b".
    size_t pos = text.find(delimiter);
    while (pos != std::string::npos) {
        pieces.emplace_back(text, start, pos - start);
        start = pos + delimiter.size();
        pos = text.find(delimiter, start);
    }
    if (start < text.size())
        pieces.emplace_back(text, start);
}

void toLower(std::string& text)
{
    // ASCII letters only; bytes above 127 are left as they are.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
}

void toUpper(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

void foldAccents(std::string& text)
{
    for (char& c : text)
        if (char base = foldedLetter(uint8_t(c)))
            c = base;
}

void escape(std::string& text)
{
    // "\r" becomes "\n" first, then backslashes are doubled before the escape words are written,
    // so the backslashes of those words are not doubled again: "a=b" becomes "a\equalb".
    for (const Replacement& r : kEscapes)
        replaceAll(text, r.what, r.with);
}

void escape(const std::string& text, std::string& out)
{
    out = text;
    escape(out);
}

void unescape(std::string& text)
{
    // Doubled backslashes are halved last, after every escape word has been turned back.
    for (const Replacement& r : kUnescapes)
        replaceAll(text, r.what, r.with);
}

void unescape(const std::string& text, std::string& out)
{
    out = text;
    unescape(out);
}

bool readChunk(FILE* file, std::string& out, uint32_t& size)
{
    if (!file)
        return false;
    out.clear();
    long position = std::ftell(file);
    if (position < 0)
        return false;
    // A size of 0 means the whole file: size becomes the file's length and the position is
    // restored, so the caller's value is set for later calls.
    if (size == 0) {
        std::fseek(file, 0, SEEK_END);
        long end = std::ftell(file);
        std::fseek(file, position, SEEK_SET);
        size = end > 0 ? uint32_t(end) : 0;
        if (size == 0)
            return false;
    }
    // size is an end offset, not a count: at position 25000 with size 30000, 5000 bytes remain; at
    // or past size nothing does.
    uint32_t left = uint64_t(position) < size ? size - uint32_t(position) : 0;
    uint32_t n = left < 10000 ? left : 10000;
    char buffer[10000];
    // fread with a count of one is all or nothing, so a short read leaves out empty and the answer
    // false.
    if (n > 0 && std::fread(buffer, n, 1, file) == 1)
        out.assign(buffer, n);
    return !out.empty();
}

} // namespace Strings
