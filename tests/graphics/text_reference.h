// text_reference.h -- what a rendered text must look like, built for a test
// straight from FreeType's own glyphs by the rules of text layout, without the
// font's code: pen and line steps, placement by bearings, the gradient table
// aligned to each glyph's bottom row, the outline square around every covered
// pixel, and the text cut out of its rim or laid over it.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace text_reference {

// Pixels as the engine stores them: bytes R, G, B, A.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct Style {
    int size = 12;
    uint32_t colour = 0xFFFFFF;      // 0xRRGGBB
    uint32_t gradientEnd = 0xFFFFFF; // bottom colour; the same as colour: none
    int outline = 0;
    uint32_t outlineColour = 0xFFFFFF;
    bool hollow = false;
    bool utf8 = false;
};

// 0xRRGGBB as the bytes R, G, B of a pixel.
inline uint32_t rgbBytes(uint32_t rgb) { return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; }

// One source pixel over one destination pixel, as Image::blit draws it.
inline void blend(uint32_t& d, uint32_t s)
{
    const uint32_t a = s >> 24, dA = d >> 24;
    if (a == 0)
        return;
    if (a == 255 || dA == 0) {
        d = s;
        return;
    }
    uint32_t out = (255 - (((255 - dA) * (255 - a)) >> 8)) << 24;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((d >> shift & 0xFF) * (255 - a) + (s >> shift & 0xFF) * a) >> 8) << shift;
    d = out;
}

// The gradient: one colour a row over a line height, top colour first, each
// a whole percentage of the way to the bottom colour.
inline std::vector<uint32_t> gradient(const Style& s)
{
    std::vector<uint32_t> table;
    const int count = s.size * 5 / 4;
    if (s.colour == s.gradientEnd)
        return table;
    const float step = (1.0f / float(count)) * 100.0f;
    for (int i = 0; i < count; ++i) {
        const int t = int(step * float(i));
        uint32_t entry = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = int(rgbBytes(s.colour) >> shift & 0xFF), b = int(rgbBytes(s.gradientEnd) >> shift & 0xFF);
            entry |= uint32_t(float(a * (100 - t) + b * t) * 0.01f) << shift;
        }
        table.push_back(entry);
    }
    return table;
}

// The code points of a text: its bytes, or its UTF-8 sequences (well formed here).
inline std::vector<uint32_t> codePoints(const std::string& text, bool utf8)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = uint8_t(text[i]);
        if (utf8 && c >= 0x80) {
            const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            c &= 0x3F >> more;
            for (int k = 0; k < more; ++k)
                c = c << 6 | (uint8_t(text[++i]) & 0x3F);
        }
        out.push_back(c);
    }
    return out;
}

// One glyph as FreeType renders it, coverage 0 to 255 a pixel.
struct Glyph {
    bool ok = false;
    int advanceX = 0, advanceY = 0, bearingX = 0, bearingY = 0, width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

inline Glyph renderGlyph(FT_Face face, uint32_t code)
{
    Glyph g;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return g;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.ok = true;
    g.advanceX = int(slot->advance.x >> 6);
    g.advanceY = int(slot->advance.y >> 6);
    g.bearingX = int(slot->metrics.horiBearingX >> 6);
    g.bearingY = int(slot->metrics.horiBearingY >> 6);
    g.width = int(bm.width);
    g.rows = int(bm.rows);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c) {
            const uint8_t* row = bm.buffer + r * bm.pitch;
            g.coverage.push_back(bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[c / 8] >> (7 - c % 8)) & 1) * 255 : row[c]);
        }
    return g;
}

// The text in the style, from the face at path.
inline Picture render(const char* path, const std::string& text, const Style& s)
{
    FT_Library library;
    FT_Face face;
    Picture out;
    if (FT_Init_FreeType(&library) != 0)
        return out;
    if (FT_New_Face(library, path, 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(s.size)) != 0) {
        FT_Done_FreeType(library);
        return out;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    const int line = s.size * 5 / 4, o = s.outline;
    std::vector<Glyph> glyphs;
    const std::vector<uint32_t> codes = codePoints(text, s.utf8);
    for (uint32_t c : codes)
        glyphs.push_back(c == '\n' || c == '\t' ? Glyph{} : renderGlyph(face, c));
    FT_Done_FreeType(library);

    // The measure: the farthest pen position plus bearing, and the lowest glyph bottom.
    int x = 0, y = 0, w = 0, h = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (codes[i] == '\n') {
            x = 0;
            y += line;
            h += line;
        } else if (codes[i] == '\t') {
            x += 2 * s.size;
            w = std::max(w, x);
        } else if (g.ok) {
            x += g.advanceX;
            y += g.advanceY;
            w = std::max(w, x + g.bearingX);
            h = std::max(h, g.rows + s.size + y - g.bearingY);
        }
    }
    out.width = w + 2 * o;
    out.height = h + 2 * o;
    if (w + 2 * o <= 0 || h + 2 * o <= 0)
        return out;
    const size_t count = size_t(out.width) * size_t(out.height);
    Picture glyphLayer = out, rim = out;
    glyphLayer.pixels.assign(count, 0);
    rim.pixels.assign(count, 0);

    const std::vector<uint32_t> table = gradient(s);
    x = o;
    y = o;
    int lineTop = o;
    for (size_t i = 0; i < codes.size(); ++i) {
        const Glyph& g = glyphs[i];
        if (codes[i] == '\n') {
            lineTop += line;
            y = lineTop;
            x = o;
            continue;
        }
        if (codes[i] == '\t') {
            x += 2 * s.size;
            continue;
        }
        if (!g.ok)
            continue;
        const int gx = x + g.bearingX, gy = s.size + y - g.bearingY;
        const int first = table.size() > size_t(g.rows) ? int(table.size()) - g.rows : 0;
        uint32_t colour = rgbBytes(s.colour);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.width; ++c) {
                const int px = gx + c, py = gy + r;
                const uint8_t cover = g.coverage[size_t(r * g.width + c)];
                if (px < 0 || py < 0 || px >= out.width || py >= out.height || cover == 0)
                    continue;
                if (first + r < int(table.size()))
                    colour = table[size_t(first + r)];
                glyphLayer.at(px, py) = uint32_t(cover) << 24 | colour;
                for (int v = std::max(py - o, 0); o > 0 && v <= std::min(py + o, out.height - 1); ++v)
                    for (int u = std::max(px - o, 0); u <= std::min(px + o, out.width - 1); ++u)
                        if ((rim.at(u, v) >> 24) < cover)
                            rim.at(u, v) = uint32_t(cover) << 24 | rgbBytes(s.outlineColour);
            }
        x += g.advanceX;
        y += g.advanceY;
    }
    if (o == 0)
        return glyphLayer;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t a = glyphLayer.pixels[i] >> 24;
        if (!s.hollow)
            blend(rim.pixels[i], glyphLayer.pixels[i]);
        else if (a > 0 && (rim.pixels[i] >> 24) > 0)
            rim.pixels[i] = (255 - a) << 24 | (rim.pixels[i] & 0xFFFFFF);
    }
    return rim;
}

} // namespace text_reference
