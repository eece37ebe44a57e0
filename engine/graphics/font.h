// font.h -- text rendering: a FreeType face held in memory, a pixel size, a
// colour or vertical gradient and an optional (hollow) outline; measures and
// renders Latin-1 or UTF-8 text into an Image with one layout rule.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Image;
struct FT_FaceRec_;

class Font {
public:
    // An 8-bit coverage bitmap of one rendered glyph, rows top first.
    struct GlyphBitmap {
        const uint8_t* coverage;
        int width, rows, pitch;
    };

    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False for a null or empty path (nothing changes), else as load.
    bool loadFromFile(const char* path);
    // source is the font file's bytes when isData, else its path. False for a
    // missing, unreadable or empty file, 3,000,000 bytes or more, or a face
    // FreeType cannot open; the font is then unloaded. Settings go back to
    // their defaults (size 12, white, no gradient, no outline, Latin-1).
    bool load(const std::string& source, bool isData);
    // Pixel size; only while loaded. The gradient is rebuilt for it. A bitmap
    // face without that size draws with its nearest strike, which size() then
    // reports; the bounds on glyphs and texts keep to the size asked.
    void setSize(int size);
    int size() const { return pixelSize_; }
    bool isLoaded() const { return loaded_; }
    // One colour 0xRRGGBB; drops the gradient.
    void setColor(uint32_t rgb);
    // Vertical gradient over one line height, top to bottom, aligned to the
    // bottom of each glyph; equal colours give one colour.
    void setGradient(uint32_t top, uint32_t bottom);
    // An outline of size pixels (0 or less: none) in colour 0xRRGGBB; hollow
    // cuts the text out of it.
    void setOutline(int size, uint32_t rgb, bool hollow);
    // Texts are UTF-8 when set, else Latin-1 bytes.
    void setUtf8(bool on) { utf8_ = on; }

    // The size of the image renderText makes; either pointer may be null. A
    // text wider than a few pixel sizes a character on its longest line, or
    // taller than that a line, is refused whole: it measures 0 x 0.
    void measureText(const char* text, int* width, int* height);
    // Renders into out, sized to the measured text; nothing happens for an
    // empty text, an unloaded font, a refused text or a measured size of 0.
    void renderText(const char* text, Image* out);
    // As renderText, and reports the pen position after the last character.
    void renderTextPen(const char* text, Image* out, int* penX, int* penY);

    // The code point of the UTF-8 sequence at *index; leaves *index on the
    // sequence's last byte. An invalid lead byte gives 0 with *index unchanged.
    static uint32_t decodeUtf8(const char* text, uint32_t* index);
    // Raises every pixel of the square of half-side radius around (x, y),
    // inside the image, whose alpha is below alpha to that alpha with the
    // colour's R, G, B (colour stored as bytes R, G, B).
    static void stampOutline(int x, int y, uint32_t* pixels, int width, int height, int radius,
                             uint32_t colour, uint8_t alpha);

    // The outline size in pixels (0: none).
    int outline() const { return outlineSize_; }
    // The gradient table: one colour per row of a line (bytes R, G, B, 0).
    const std::vector<uint32_t>& gradient() const { return gradient_; }

private:
    // One glyph of the text at hand: its layout values and, once rendered, its
    // coverage, kept at `offset` in coverage_ with a pitch of `width`.
    struct Glyph {
        int advanceX, advanceY, bearingX, bearingY;
        int width, rows;
        size_t offset;
        bool ok; // false: FreeType could not load or render it
    };

    void unload();
    void rebuildGradient();
    // Sets the face to size pixels; a bitmap-only face without that strike
    // takes its nearest one. The size the face now has.
    int selectSize(int size);
    int lineHeight() const { return pixelSize_ * 5 / 4; }
    // The size the bounds measure against: the size asked, however drawn.
    int boundSize() const;
    // The glyph of a code point for the text at hand, loaded through FreeType
    // (and rendered, when render is set) the first time the text asks for it;
    // null when it cannot be.
    const Glyph* glyph(uint32_t codePoint, bool render);
    bool loadGlyph(uint32_t codePoint, bool render, Glyph& glyph);
    // Forgets the glyphs of the previous text.
    void clearGlyphs();
    // The measure of measureText, rendering each glyph on the way when render
    // is set; 0 x 0 for a refused text.
    void measure(const char* text, bool render, int& width, int& height);
    void drawGlyph(const GlyphBitmap& bitmap, int gx, int gy, Image& text, Image* outline) const;

    FT_FaceRec_* face_ = nullptr;
    unsigned faceGeneration_ = 0;
    std::vector<uint8_t> fontData_;
    bool loaded_ = false;
    int pixelSize_ = 12;
    int askedSize_ = 12; // as given to setSize (pixelSize_ is the strike's)
    uint32_t colour_ = 0xFFFFFFFF;
    uint32_t gradientEndColour_ = 0xFFFFFFFF;
    std::vector<uint32_t> gradient_;
    bool utf8_ = false;
    int outlineSize_ = 0;
    uint32_t outlineColour_ = 0xFFFFFFFF;
    bool hollow_ = false;
    // The glyphs of the text at hand: Latin-1 code points index latinGlyphs_
    // directly (-1: not yet seen), others are looked up in otherGlyphs_.
    std::vector<Glyph> glyphs_;
    int latinGlyphs_[256] = {};
    std::vector<std::pair<uint32_t, int>> otherGlyphs_;
    std::vector<uint8_t> coverage_;
};
