// text_canvas.h -- a transparent picture that a screen renders its texts into
// once (a black copy and a white or gradient copy a few pixels apart, which
// gives the shadow) before handing it to a texture.
#pragma once
#include "engine/graphics/image.h"
#include "game/draw.h"

#include <cstdint>
#include <string>
#include <vector>

class Font;
class Texture;

namespace Game {

class TextCanvas {
public:
    // A zeroed (transparent) canvas of w x h pixels drawn with font.
    TextCanvas(Font& font, int w, int h);

    // The text at pixel size `size` in one colour (0xRRGGBB), top-left at (x, y).
    void put(const std::string& text, int size, int x, int y, uint32_t rgb);
    // The text in a vertical gradient from top (0xRRGGBB) to white.
    void putGradient(const std::string& text, int size, int x, int y, uint32_t top);
    // The black copy at (bx, by), then the white copy at (wx, wy).
    void shadowed(const std::string& text, int size, int bx, int by, int wx, int wy);
    // The width the text takes at that size (0 without a font).
    int measure(const std::string& text, int size);

    // Hands the picture to texture, with the parts its texts lie in (see
    // drawText); a canvas that could not be made leaves the texture as it
    // was. False then.
    bool into(Texture& texture);

    // The parts of the canvas its texts lie in: the boxes of the ink of every
    // copy put into it, gathered into blocks. A block is cut in two along a clear band
    // of at least `gap` pixels, across or down, where the cut leaves most of
    // its frame out, as long as that is a 64th of the canvas or more. Each
    // block is grown by `margin` (held to the canvas); the blocks do not
    // overlap while gap exceeds twice the margin.
    std::vector<PixelRect> inkedParts(int gap, int margin) const;

private:
    void blitText(const std::string& text, int x, int y);
    // Puts one rendered copy of text at (x, y) and reports it to a trace.
    void place(const std::string& text, const Image& rendered, int x, int y);

    Font& font_;
    Image image_;
    bool ok_;
    int width_, height_;            // the picture's, kept once it is handed on
    std::vector<PixelRect> boxes_;  // of the ink of each copy put in, inside the canvas
};

// A line made with a printf format, cut to 127 characters like every line
// of the game's screens.
std::string formatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Game
