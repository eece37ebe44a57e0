// text_canvas.cpp -- rendering shadowed texts into a canvas for the screens:
// the text is rendered once, its white copy made from the black one.
#include "game/text_canvas.h"

#include "game/draw_trace.h"
#include "game/text_parts.h"

#include "engine/graphics/font.h"
#include "engine/graphics/texture.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace Game {
namespace {

// A picture is drawn in the blocks its texts fill (see drawText): blocks at
// least this many clear pixels apart are drawn apart, each with a margin of
// clear pixels that the linear filtering reads. Drawn at half size, as most
// pictures are, what is left between two blocks keeps them a window pixel
// apart in the game's window; blocks that meet in a smaller drawing make the
// picture drawn whole.
constexpr int kPartGap = 8;
constexpr int kPartMargin = 2;

} // namespace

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

namespace {

// The rectangle of the picture's pixels that are not clear; w 0 for none.
PixelRect inkOf(const Image& picture)
{
    int x0 = picture.width(), y0 = picture.height(), x1 = 0, y1 = 0;
    const uint32_t* p = picture.pixels();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((p[size_t(y) * size_t(picture.width()) + size_t(x)] >> 24) != 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x + 1);
                y1 = std::max(y1, y + 1);
            }
    return x1 > x0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{0, 0, 0, 0};
}

} // namespace

void TextCanvas::place(const std::string& text, const Image& rendered, int x, int y)
{
    if (rendered.width() > 0 && rendered.height() > 0) {
        image_.blit(x, y, &rendered);
        const PixelRect ink = inkOf(rendered);
        const int x0 = std::max(x + ink.x, 0), y0 = std::max(y + ink.y, 0);
        const int x1 = std::min(x + ink.x + ink.w, width_), y1 = std::min(y + ink.y + ink.h, height_);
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

int64_t area(const PixelRect& r) { return int64_t(r.w) * r.h; }

// Splits boxes into blocks: in two along a clear band of at least gap pixels,
// across or down, where that leaves out most of the frame around them, then
// each half the same way, as long as a cut leaves out minSaving pixels.
void cutIntoBlocks(std::vector<PixelRect> boxes, int gap, int64_t minSaving, std::vector<PixelRect>& blocks)
{
    const size_t n = boxes.size();
    const PixelRect all = around(boxes);
    int64_t best = minSaving - 1;
    bool bestDown = false;
    size_t bestAt = 0;  // the first box of the second half
    for (bool down : {true, false}) {
        auto start = [down](const PixelRect& b) { return down ? b.y : b.x; };
        auto end = [down](const PixelRect& b) { return down ? b.y + b.h : b.x + b.w; };
        std::sort(boxes.begin(), boxes.end(), [&](const PixelRect& a, const PixelRect& b) { return start(a) < start(b); });
        // The frames of the boxes after each place, then of those before it.
        std::vector<PixelRect> after(n);
        after[n - 1] = boxes[n - 1];
        for (size_t i = n - 1; i-- > 0;)
            after[i] = around({after[i + 1], boxes[i]});
        PixelRect before = boxes[0];
        int reach = end(boxes[0]);
        for (size_t i = 1; i < n; ++i) {
            const int64_t saving = area(all) - area(before) - area(after[i]);
            if (start(boxes[i]) - reach >= gap && saving > best) {
                best = saving;
                bestDown = down;
                bestAt = i;
            }
            before = around({before, boxes[i]});
            reach = std::max(reach, end(boxes[i]));
        }
    }
    if (bestAt == 0) {
        blocks.push_back(all);
        return;
    }
    auto start = [bestDown](const PixelRect& b) { return bestDown ? b.y : b.x; };
    std::sort(boxes.begin(), boxes.end(), [&](const PixelRect& a, const PixelRect& b) { return start(a) < start(b); });
    cutIntoBlocks(std::vector<PixelRect>(boxes.begin(), boxes.begin() + std::ptrdiff_t(bestAt)), gap, minSaving, blocks);
    cutIntoBlocks(std::vector<PixelRect>(boxes.begin() + std::ptrdiff_t(bestAt), boxes.end()), gap, minSaving, blocks);
}

} // namespace

std::vector<PixelRect> TextCanvas::inkedParts(int gap, int margin) const
{
    std::vector<PixelRect> parts;
    if (boxes_.empty())
        return parts;
    // A part drawn costs about as much as this much more page drawn.
    const int64_t minSaving = int64_t(width_) * height_ / 64;
    cutIntoBlocks(boxes_, gap, minSaving, parts);
    for (PixelRect& p : parts) {
        const int x0 = std::max(p.x - margin, 0), y0 = std::max(p.y - margin, 0);
        const int x1 = std::min(p.x + p.w + margin, width_);
        const int y1 = std::min(p.y + p.h + margin, height_);
        p = {x0, y0, x1 - x0, y1 - y0};
    }
    return parts;
}

namespace {

// A texture repeats past its edges, and its linear filtering reads across an
// edge from the opposite one: a part that reaches an edge of the texture
// (w x h) takes a strip of `margin` along the opposite edge as well. Parts
// that then meet become one, so that none overlap.
std::vector<PixelRect> acrossEdges(const std::vector<PixelRect>& parts, int w, int h, int margin)
{
    std::vector<PixelRect> all;
    for (const PixelRect& p : parts) {
        // The part's span along one side, and the spans it wraps to.
        auto spans = [margin](int start, int length, int side) {
            std::vector<std::pair<int, int>> s{{start, start + length}};
            if (start <= 0)
                s.push_back({side - margin, side});
            if (start + length >= side)
                s.push_back({0, margin});
            return s;
        };
        for (const auto& [x0, x1] : spans(p.x, p.w, w))
            for (const auto& [y0, y1] : spans(p.y, p.h, h))
                all.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < all.size() && !merged; ++i)
            for (size_t j = i + 1; j < all.size() && !merged; ++j)
                if (overlaps(all[i], all[j])) {
                    all[i] = around({all[i], all[j]});
                    all.erase(all.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
    }
    return all;
}

} // namespace

bool TextCanvas::into(Texture& texture)
{
    traceCanvasInto(this, texture, image_.width(), image_.height());
    if (!ok_ || !texture.setImage(&image_))
        return false;
    setTextParts(texture, acrossEdges(inkedParts(kPartGap, kPartMargin), texture.width(), texture.height(),
                                      kPartMargin));
    return true;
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
