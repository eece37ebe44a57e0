// text_canvas.cpp -- rendering shadowed texts into a canvas for the screens:
// the text is rendered once, its white copy made from the black one.
#include "game/text_canvas.h"

#include "game/draw_trace.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Game {

TextCanvas::TextCanvas(Font& font, int w, int h)
    : font_(font), ok_(image_.create(w, h)), width_(ok_ ? w : 0), height_(ok_ ? h : 0)
{
    traceCanvasStart(this);
}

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
    if (rendered.width() > 0 && rendered.height() > 0) {
        image_.blit(x, y, &rendered);
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + rendered.width(), width_);
        const int y1 = std::min(y + rendered.height(), height_);
        if (x0 < x1 && y0 < y1)
            boxes_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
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

namespace {

// The smallest rectangle holding every box.
PixelRect around(const std::vector<PixelRect>& boxes)
{
    int x0 = boxes[0].x, y0 = boxes[0].y, x1 = x0 + boxes[0].w, y1 = y0 + boxes[0].h;
    for (const PixelRect& b : boxes) {
        x0 = std::min(x0, b.x);
        y0 = std::min(y0, b.y);
        x1 = std::max(x1, b.x + b.w);
        y1 = std::max(y1, b.y + b.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Splits boxes into blocks, cutting in turn down and across along the clear
// bands of at least gap pixels, until neither way cuts (a cut across a page's
// layout: its columns, then the rows within them, and so on).
void cutIntoBlocks(std::vector<PixelRect> boxes, bool down, int gap, bool otherWayUncut,
                   std::vector<PixelRect>& blocks)
{
    auto start = [down](const PixelRect& b) { return down ? b.y : b.x; };
    auto end = [down](const PixelRect& b) { return down ? b.y + b.h : b.x + b.w; };
    std::sort(boxes.begin(), boxes.end(), [&](const PixelRect& a, const PixelRect& b) { return start(a) < start(b); });
    std::vector<std::vector<PixelRect>> bands(1);
    int reach = end(boxes[0]);
    for (const PixelRect& b : boxes) {
        if (start(b) - reach >= gap)
            bands.emplace_back();
        bands.back().push_back(b);
        reach = std::max(reach, end(b));
    }
    if (bands.size() == 1) {
        if (otherWayUncut)
            blocks.push_back(around(boxes));
        else
            cutIntoBlocks(std::move(boxes), !down, gap, true, blocks);
        return;
    }
    for (std::vector<PixelRect>& band : bands)
        cutIntoBlocks(std::move(band), !down, gap, false, blocks);
}

} // namespace

std::vector<PixelRect> TextCanvas::inkedParts(int gap, int margin) const
{
    std::vector<PixelRect> parts;
    if (boxes_.empty())
        return parts;
    cutIntoBlocks(boxes_, true, gap, false, parts);
    for (PixelRect& p : parts) {
        const int x0 = std::max(p.x - margin, 0), y0 = std::max(p.y - margin, 0);
        const int x1 = std::min(p.x + p.w + margin, width_);
        const int y1 = std::min(p.y + p.h + margin, height_);
        p = {x0, y0, x1 - x0, y1 - y0};
    }
    return parts;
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
