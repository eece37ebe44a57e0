// text_canvas.cpp -- rendering shadowed texts into a canvas for the screens:
// the text is rendered once, its white copy made from the black one.
#include "game/text_canvas.h"

#include "game/draw_trace.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"

#include <cstdarg>
#include <cstdio>

namespace Game {

TextCanvas::TextCanvas(Font& font, int w, int h) : font_(font), ok_(image_.create(w, h)) { traceCanvasStart(this); }

void TextCanvas::blitText(const std::string& text, int x, int y)
{
    if (!ok_ || text.empty())
        return;
    Image rendered;
    font_.renderText(text.c_str(), &rendered);
    place(text, rendered, x, y);
}

void TextCanvas::place(const std::string& text, const Image& rendered, int x, int y)
{
    if (rendered.width() > 0)
        image_.blit(x, y, &rendered);
    // Every copy of a text goes through here, so a trace sees them all.
    traceText(this, text, x, y, rendered.width(), rendered.height());
}

void TextCanvas::put(const std::string& text, int size, int x, int y, uint32_t rgb)
{
    font_.setSize(size);
    font_.setColor(rgb);
    blitText(text, x, y);
}

void TextCanvas::putGradient(const std::string& text, int size, int x, int y, uint32_t top)
{
    font_.setSize(size);
    font_.setGradient(top, 0xFFFFFF);
    blitText(text, x, y);
    font_.setColor(0xFFFFFF);
}

void TextCanvas::shadowed(const std::string& text, int size, int bx, int by, int wx, int wy)
{
    // An outline's rim mixes with the text's colour: render each copy then.
    if (font_.outline() > 0) {
        put(text, size, bx, by, 0x000000);
        put(text, size, wx, wy, 0xFFFFFF);
        return;
    }
    font_.setSize(size);
    font_.setColor(0x000000);
    if (!ok_ || text.empty()) {
        font_.setColor(0xFFFFFF);
        return;
    }
    Image copy;
    font_.renderText(text.c_str(), &copy);
    font_.setColor(0xFFFFFF);
    place(text, copy, bx, by);
    // Without an outline a rendered pixel is its glyph's coverage as alpha
    // over the colour, or 0 where no glyph reaches: the white copy is the
    // black one with white in place of black.
    uint32_t* p = copy.pixels();
    const size_t n = copy.width() > 0 ? size_t(copy.width()) * size_t(copy.height()) : 0;
    for (size_t i = 0; i < n; ++i)
        if (p[i] != 0)
            p[i] |= 0x00FFFFFFu;
    place(text, copy, wx, wy);
}

int TextCanvas::measure(const std::string& text, int size)
{
    font_.setSize(size);
    int w = 0;
    if (!text.empty())
        font_.measureText(text.c_str(), &w, nullptr);
    return w;
}

bool TextCanvas::into(Texture& texture)
{
    traceCanvasInto(this, texture, image_.width(), image_.height());
    return ok_ && texture.setImage(&image_);
}

std::string formatLine(const char* format, ...)
{
    char line[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

} // namespace Game
