// crafted_fonts.h -- the smallest font files FreeType opens, written here so a
// test can give their glyphs whatever metrics it likes: a 16-pixel BDF face
// (text) and a one-glyph TrueType face (every character maps to its glyph).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A BDF face of one 8 x 16 glyph, a filled box, which every character gets:
// the pen moves by `advance` pixels and the box sits with its left edge
// `left` pixels right of the pen and its bottom `bottom` pixels above the
// baseline (negative: below). The face has one strike, of `strike` pixels,
// which it draws every size with: lines that tall, their baselines that low.
inline std::string bdfFace(int advance, int left, int bottom, int strike = 16)
{
    const std::string box = "8 16 " + std::to_string(left) + " " + std::to_string(bottom);
    const std::string size = std::to_string(strike);
    std::string bdf = "STARTFONT 2.1\n"
                      "FONT -crafted-box-medium-r-normal--" + size + "-" + size + "0-72-72-c-80-iso10646-1\n"
                      "SIZE " + size + " 72 72\n"
                      "FONTBOUNDINGBOX " + box + "\n"
                      "STARTPROPERTIES 4\n"
                      "FONT_ASCENT " + std::to_string(strike - strike / 8) + "\nFONT_DESCENT " +
                      std::to_string(strike / 8) + "\n"
                      "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                      "ENDPROPERTIES\n"
                      "CHARS 1\n"
                      "STARTCHAR box\nENCODING 65\n"
                      "SWIDTH 500 0\n"
                      "DWIDTH " + std::to_string(advance) + " 0\n"
                      "BBX " + box + "\n"
                      "BITMAP\n";
    for (int row = 0; row < 16; ++row)
        bdf += "FF\n";
    return bdf + "ENDCHAR\nENDFONT\n";
}

namespace crafted_fonts_detail {

inline void put16(std::string& out, int value)
{
    out += char(value >> 8 & 0xFF);
    out += char(value & 0xFF);
}

inline void put32(std::string& out, uint32_t value)
{
    put16(out, int(value >> 16));
    put16(out, int(value & 0xFFFF));
}

} // namespace crafted_fonts_detail

// A TrueType face of 1,000 units to the em with one glyph, glyph 0, which
// every character therefore gets: a box of 500 x 700 units standing on the
// baseline `left` units right of the pen, which moves by `advance` units.
inline std::string trueTypeFace(int advance, int left = 50)
{
    using namespace crafted_fonts_detail;
    struct Table { const char* tag; std::string data; };
    std::string head, hhea, hmtx, loca, maxp, glyf;
    // The box: one contour of four on-curve points, coordinates as deltas.
    put16(glyf, 1);
    for (int v : {left, 0, left + 500, 700})
        put16(glyf, v);
    put16(glyf, 3); // last point of the contour
    put16(glyf, 0); // no instructions
    glyf += std::string(4, '\x01');
    for (int dx : {left, 500, 0, -500})
        put16(glyf, dx);
    for (int dy : {0, 0, 700, 0})
        put16(glyf, dy);
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0);          // checksum adjustment, not checked
    put32(head, 0x5F0F3CF5); // magic
    put16(head, 0x000B);
    put16(head, 1000);       // units per em
    head += std::string(16, '\0'); // created, modified
    for (int v : {left, 0, left + 500, 700})
        put16(head, v);
    for (int v : {0, 8, 2, 0, 0}) // style, smallest size, direction, short offsets, glyph format
        put16(head, v);
    put32(hhea, 0x00010000);
    for (int v : {800, -200, 0, advance, left, advance - left - 500, left + 500, 1, 0, 0, 0, 0, 0, 0, 0, 1})
        put16(hhea, v);
    put16(hmtx, advance);
    put16(hmtx, left);
    for (int v : {0, int(glyf.size() / 2)})
        put16(loca, v);
    put32(maxp, 0x00010000);
    for (int v : {1, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})
        put16(maxp, v);
    const std::vector<Table> tables = {{"glyf", glyf}, {"head", head}, {"hhea", hhea},
                                       {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}};
    std::string font;
    put32(font, 0x00010000);
    for (int v : {int(tables.size()), 64, 2, 32}) // tables, search range, entry selector, range shift
        put16(font, v);
    size_t offset = 12 + 16 * tables.size();
    for (const Table& t : tables) {
        font += t.tag;
        put32(font, 0); // checksum, not checked
        put32(font, uint32_t(offset));
        put32(font, uint32_t(t.data.size()));
        offset += (t.data.size() + 3) / 4 * 4;
    }
    for (const Table& t : tables)
        font += t.data + std::string((4 - t.data.size() % 4) % 4, '\0');
    return font;
}
