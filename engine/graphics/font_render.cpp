// font_render.cpp -- measuring and rendering text with a loaded face: glyph
// layout (each glyph of a text loaded once, rasterised only when drawn), the
// gradient, the outline layer and UTF-8 decoding.
#include "engine/graphics/font.h"
#include "engine/graphics/font_library.h"
#include "engine/graphics/image.h"

#include FT_BITMAP_H

#include <algorithm>
#include <cstring>

namespace {

// The bounds are in pixel sizes, of the size asked (never below 4 pixels): a
// bitmap face may draw with a strike of another size, and its own claims pay
// for nothing. A glyph wider or taller than this many sizes, or reaching or
// moving the pen farther than that from where the pen stands, is not drawn.
// Real faces reach 8 (Noto's U+FDFD ligature: 7.9).
constexpr int kMaxGlyphScale = 16;
constexpr int kMinBoundSize = 4;
// And a text is refused whole when it is wider than this many sizes for every
// character of its longest line, or taller than that for every line, with room
// besides for one glyph reaching as far as a glyph may: however its face
// places glyphs that each pass, a text's picture grows by a few sizes a
// character. Real texts stay within 4.6 sizes a character (a face whose
// default glyph is an empty 4.6 sizes wide) but for a glyph like U+FDFD (7.9),
// and within 4 a line (a bitmap face whose one strike is thrice the size
// asked) but for a cursor face's tall symbols.
constexpr int kMaxTextScale = 6;

// The code point of the sequence at index in a text of length n; see Font::decodeUtf8.
uint32_t decodeAt(const char* text, uint32_t n, uint32_t& index)
{
    if (!text || index >= n)
        return 0;
    const uint8_t lead = uint8_t(text[index]);
    uint32_t value;
    uint32_t count;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) { count = 2; value = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { count = 3; value = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { count = 4; value = lead & 0x07; }
    else if ((lead & 0xFC) == 0xF8) { count = 5; value = lead & 0x03; }
    else if ((lead & 0xFE) == 0xFC) { count = 6; value = lead & 0x01; }
    else return 0;
    // Continuation bytes are not checked; those past the end are simply missing.
    for (uint32_t k = 1; k < count && index + k < n; ++k)
        value = value << 6 | (uint8_t(text[index + k]) & 0x3F);
    index += count - 1;
    return value;
}

} // namespace

uint32_t Font::decodeUtf8(const char* text, uint32_t* index)
{
    if (!text || !index)
        return 0;
    return decodeAt(text, uint32_t(std::strlen(text)), *index);
}

void Font::stampOutline(int x, int y, uint32_t* pixels, int width, int height, int radius,
                        uint32_t colour, uint8_t alpha)
{
    const uint32_t value = uint32_t(alpha) << 24 | (colour & 0xFFFFFF);
    const int u0 = std::max(x - radius, 0), u1 = std::min(x + radius, width - 1);
    const int v0 = std::max(y - radius, 0), v1 = std::min(y + radius, height - 1);
    for (int v = v0; v <= v1; ++v)
        for (int u = u0; u <= u1; ++u) {
            uint32_t& p = pixels[size_t(v) * size_t(width) + size_t(u)];
            if ((p >> 24) < alpha)
                p = value;
        }
}

void Font::clearGlyphs()
{
    glyphs_.clear();
    otherGlyphs_.clear();
    coverage_.clear();
    std::fill(std::begin(latinGlyphs_), std::end(latinGlyphs_), -1);
}

const Font::Glyph* Font::glyph(uint32_t codePoint, bool render)
{
    int* slot = nullptr;
    if (codePoint < 256) {
        slot = &latinGlyphs_[codePoint];
    } else {
        for (auto& [code, index] : otherGlyphs_)
            if (code == codePoint)
                slot = &index;
        if (!slot) {
            otherGlyphs_.emplace_back(codePoint, -1);
            slot = &otherGlyphs_.back().second;
        }
    }
    if (*slot < 0) {
        Glyph g{};
        g.ok = loadGlyph(codePoint, render, g);
        *slot = int(glyphs_.size());
        glyphs_.push_back(g);
    }
    const Glyph& g = glyphs_[size_t(*slot)];
    return g.ok ? &g : nullptr;
}

bool Font::loadGlyph(uint32_t codePoint, bool render, Glyph& glyph)
{
    FT_UInt index = FT_Get_Char_Index(face_, codePoint);
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0)
        return false;
    const FT_GlyphSlot slot = face_->glyph;
    // The bitmap's size is known once the glyph is loaded (outlines have it
    // set ahead of rendering), so a glyph far larger than the pixel size,
    // which only a damaged or hostile face holds, is refused before it costs.
    const unsigned limit = unsigned(kMaxGlyphScale * boundSize());
    if (slot->bitmap.width > limit || slot->bitmap.rows > limit)
        return false;
    // So is one whose box or advance lies farther from the pen: the picture
    // of a text then grows by a few pixel sizes a character at most, however
    // its face places its glyphs.
    const auto near = [limit](FT_Pos pixels) { return pixels >= -FT_Pos(limit) && pixels <= FT_Pos(limit); };
    const FT_Pos left = slot->metrics.horiBearingX >> 6, top = slot->metrics.horiBearingY >> 6;
    if (!near(slot->advance.x >> 6) || !near(slot->advance.y >> 6) || !near(left) ||
        !near(left + FT_Pos(slot->bitmap.width)) || !near(top) || !near(top - FT_Pos(slot->bitmap.rows)))
        return false;
    glyph.advanceX = int(slot->advance.x >> 6);
    glyph.advanceY = int(slot->advance.y >> 6);
    glyph.bearingX = int(slot->metrics.horiBearingX >> 6);
    glyph.bearingY = int(slot->metrics.horiBearingY >> 6);
    glyph.width = int(slot->bitmap.width);
    glyph.rows = glyph.width > 0 ? int(slot->bitmap.rows) : 0; // as an empty rendered bitmap
    if (!render)
        return true;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    const FT_Bitmap& bm = slot->bitmap;
    glyph.width = int(bm.width);
    glyph.rows = int(bm.rows);
    glyph.offset = coverage_.size();
    if (bm.width == 0 || bm.rows == 0 || !bm.buffer) {
        glyph.width = glyph.rows = 0;
        return true;
    }
    coverage_.resize(glyph.offset + size_t(bm.width) * bm.rows);
    uint8_t* out = coverage_.data() + glyph.offset;
    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.num_grays == 256 && bm.pitch >= int(bm.width)) {
        for (unsigned r = 0; r < bm.rows; ++r)
            std::memcpy(out + size_t(r) * bm.width, bm.buffer + size_t(r) * size_t(bm.pitch), bm.width);
        return true;
    }
    // Bitmap faces and embedded strikes give 1-bit (or 2-, 4-bit) glyphs: turn
    // them into 8-bit coverage rather than reading them as bytes.
    FT_Bitmap target;
    FT_Bitmap_Init(&target);
    const bool converted = FT_Bitmap_Convert(fontLibrary(), &bm, &target, 1) == 0 &&
                           target.pitch >= int(target.width) && target.width == bm.width && target.rows == bm.rows;
    if (converted) {
        const int levels = target.num_grays > 1 ? target.num_grays - 1 : 1;
        for (unsigned r = 0; r < target.rows; ++r)
            for (unsigned c = 0; c < target.width; ++c)
                out[size_t(r) * target.width + c] =
                    uint8_t(std::min(255, target.buffer[size_t(r) * size_t(target.pitch) + c] * 255 / levels));
    }
    FT_Bitmap_Done(fontLibrary(), &target);
    return converted;
}

int Font::boundSize() const { return std::max(askedSize_, kMinBoundSize); }

void Font::measureText(const char* text, int* width, int* height)
{
    int w = 0, h = 0;
    measure(text, false, w, h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void Font::measure(const char* text, bool render, int& width, int& height)
{
    if (outlineSize_ < 0)
        outlineSize_ = 0;
    int w = 0, h = 0;
    if (loaded_ && text) {
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        clearGlyphs();
        const uint32_t n = uint32_t(std::strlen(text));
        int x = 0, y = 0;
        // Characters of the line at hand and of the longest, and lines: what
        // the text's extent is bounded by.
        int64_t lineChars = 0, mostChars = 0, lines = 1;
        for (uint32_t p = 0; p < n; ++p) {
            const uint8_t byte = uint8_t(text[p]);
            if (byte == '\n') {
                x = 0;
                y += lineHeight();
                h += lineHeight();
                lineChars = 0;
                ++lines;
                continue;
            }
            mostChars = std::max(mostChars, ++lineChars);
            if (byte == '\t') {
                x += 2 * pixelSize_;
                w = std::max(w, x);
                continue;
            }
            const Glyph* g = glyph(utf8_ ? decodeAt(text, n, p) : byte, render);
            if (!g)
                continue;
            x += g->advanceX;
            y += g->advanceY;
            w = std::max(w, x + g->bearingX);
            h = std::max(h, g->rows + pixelSize_ + y - g->bearingY);
        }
        const int64_t size = boundSize();
        if (w > size * (kMaxTextScale * mostChars + kMaxGlyphScale) ||
            h > size * (kMaxTextScale * lines + kMaxGlyphScale)) {
            width = height = 0;
            return;
        }
    }
    width = w + 2 * outlineSize_;
    height = h + 2 * outlineSize_;
}

void Font::renderText(const char* text, Image* out)
{
    renderTextPen(text, out, nullptr, nullptr);
}

void Font::renderTextPen(const char* text, Image* out, int* penX, int* penY)
{
    if (!loaded_ || !text || !*text || !out)
        return;
    if (outlineSize_ < 0)
        outlineSize_ = 0;
    // Measuring renders every glyph of the text once; drawing takes them from there.
    int w = 0, h = 0;
    measure(text, true, w, h);
    if (w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > uint64_t(Image::kMaxPixels) || !out->create(w, h))
        return;
    // With an outline the glyphs go to a layer of their own and out takes the rim.
    Image layer;
    Image* textLayer = out;
    Image* outline = nullptr;
    if (outlineSize_ > 0 && layer.create(w, h)) {
        textLayer = &layer;
        outline = out;
    }
    const uint32_t n = uint32_t(std::strlen(text));
    int x = outlineSize_, y = outlineSize_, lineTop = outlineSize_;
    for (uint32_t p = 0; p < n; ++p) {
        const uint8_t byte = uint8_t(text[p]);
        if (byte == '\n') {
            lineTop += lineHeight();
            y = lineTop;
            x = outlineSize_;
            continue;
        }
        if (byte == '\t') {
            x += 2 * pixelSize_;
            continue;
        }
        const Glyph* g = glyph(utf8_ ? decodeAt(text, n, p) : byte, true);
        if (!g)
            continue;
        const int gx = x + g->bearingX;
        const int gy = pixelSize_ + y - g->bearingY;
        if (gx < w && gy < h && g->rows > 0)
            drawGlyph({coverage_.data() + g->offset, g->width, g->rows, g->width}, gx, gy, *textLayer, outline);
        y += g->advanceY;
        x += g->advanceX;
    }
    if (outline) {
        uint32_t* rim = outline->pixels();
        const uint32_t* glyphs = layer.pixels();
        if (hollow_) {
            // The text is cut out of the rim: full coverage leaves a hole.
            for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
                const uint32_t a = glyphs[i] >> 24;
                if (a > 0 && (rim[i] >> 24) > 0)
                    rim[i] = (255 - a) << 24 | (rim[i] & 0xFFFFFF);
            }
        } else {
            outline->composite(&layer);
        }
    }
    if (penX)
        *penX = x;
    if (penY)
        *penY = y;
}

void Font::drawGlyph(const GlyphBitmap& bitmap, int gx, int gy, Image& text, Image* outline) const
{
    const int W = text.width(), H = text.height();
    const int count = int(gradient_.size());
    // The gradient is aligned to the bottom row of each glyph.
    const int m = count > bitmap.rows ? count - bitmap.rows : 0;
    uint32_t colour = colour_;
    for (int i = std::max(-gy, 0); i < bitmap.rows && gy + i < H; ++i) {
        const uint8_t* row = bitmap.coverage + size_t(i) * size_t(bitmap.pitch);
        for (int j = std::max(-gx, 0); j < bitmap.width && gx + j < W; ++j) {
            const uint8_t c = row[j];
            if (c == 0)
                continue;
            if (count > 0 && m + i < count)
                colour = gradient_[size_t(m + i)];
            text.pixels()[size_t(gy + i) * size_t(W) + size_t(gx + j)] = uint32_t(c) << 24 | (colour & 0xFFFFFF);
            if (outline)
                stampOutline(gx + j, gy + i, outline->pixels(), W, H, outlineSize_, outlineColour_, c);
        }
    }
}
