// text_canvas.cpp -- rendering shadowed texts into a canvas for the screens.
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
    if (rendered.width() > 0)
        image_.blit(x, y, &rendered);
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
    put(text, size, bx, by, 0x000000);
    put(text, size, wx, wy, 0xFFFFFF);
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
