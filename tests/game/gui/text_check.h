// text_check.h -- judges one drawn frame from its draw trace and the window's
// read-back: every text's measured extent must lie inside its canvas and the
// window, no other picture may put ink on its letters, and every text canvas
// drawn must show texts to judge.
#pragma once
#include "engine/graphics/image.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/window.h"
#include "game/draw.h"
#include "game/draw_trace.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace GameTest {

// The window's pixels (bytes R, G, B, A), top row first.
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;

    static Frame read()
    {
        Frame f;
        f.w = Screen::clientWidth();
        f.h = Screen::clientHeight();
        f.rgba.resize(size_t(f.w) * size_t(f.h) * 4);
        std::vector<uint8_t> rows(f.rgba.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, f.w, f.h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
        for (int y = 0; y < f.h; ++y)
            std::copy_n(rows.begin() + ptrdiff_t(y) * f.w * 4, f.w * 4,
                        f.rgba.begin() + ptrdiff_t(f.h - 1 - y) * f.w * 4);
        return f;
    }
    // A silhouette pixel: more than half covered.
    bool inked(int x, int y) const { return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4] >= 128; }

    bool savePng(const std::string& path) const
    {
        Image image;
        if (!image.create(w, h))
            return false;
        for (int i = 0; i < w * h; ++i)
            image.pixels()[i] = 0xFF000000u | uint32_t(rgba[size_t(i) * 4]) | uint32_t(rgba[size_t(i) * 4 + 1]) << 8 |
                                uint32_t(rgba[size_t(i) * 4 + 2]) << 16;
        return image.save(path.c_str(), ImageTypePng);
    }
};

// A rectangle in screen units.
struct Box {
    double x0, y0, x1, y1;
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

inline std::string describe(const Box& b)
{
    char s[96];
    std::snprintf(s, sizeof s, "(%.1f, %.1f)-(%.1f, %.1f)", b.x0, b.y0, b.x1, b.y1);
    return s;
}

// The draw's source rectangle in texture pixels.
inline Box sourceOf(const Game::TracedDraw& d)
{
    if (d.sx == 0 && d.sy == 0 && d.sw == 0 && d.sh == 0)
        return {0, 0, double(d.texture->width()), double(d.texture->height())};
    return {double(d.sx), double(d.sy), double(d.sx + d.sw), double(d.sy + d.sh)};
}

// Texture pixels of the draw mapped to screen units.
inline Box onScreen(const Game::TracedDraw& d, const Box& pixels)
{
    const Box src = sourceOf(d);
    const double kx = double(d.w) / (src.x1 - src.x0), ky = double(d.h) / (src.y1 - src.y0);
    return {d.x + (pixels.x0 - src.x0) * kx, d.y + (pixels.y0 - src.y0) * ky, d.x + (pixels.x1 - src.x0) * kx,
            d.y + (pixels.y1 - src.y0) * ky};
}

inline Box screenBox(const Game::TracedDraw& d) { return {double(d.x), double(d.y), double(d.x + int64_t(d.w)), double(d.y + int64_t(d.h))}; }

// Whether draw j lies over draw i: a higher layer, or the same layer drawn
// later (depths are equal then, and the later one wins).
inline bool covers(const std::vector<Game::TracedDraw>& draws, size_t j, size_t i)
{
    const uint16_t lj = std::min<uint16_t>(draws[j].layer, 10), li = std::min<uint16_t>(draws[i].layer, 10);
    return draws[j].texture != draws[i].texture && (lj > li || (lj == li && j > i));
}

// Replays draws as white silhouettes of their more-than-half-opaque pixels on
// black, and reads them back.
template <class Keep>
Frame silhouettes(const std::vector<Game::TracedDraw>& draws, Keep keep)
{
    Screen::lighting(false, true);
    Window::beginFrame(Screen::window());
    // White plus the texture's colour is white; the texture's alpha stays.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    for (size_t i = 0; i < draws.size(); ++i)
        if (keep(i)) {
            const Game::TracedDraw& d = draws[i];
            Game::drawTexture(d.layer, d.texture, d.x, d.y, d.w, d.h, d.sx, d.sy, d.sw, d.sh, d.rotation);
        }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return Frame::read();
}

// What the check found in one traced frame: every fault, one line each, and
// how many traced texts (each copy of a shadowed text counts) it judged.
struct TextVerdict {
    std::vector<std::string> faults;
    int judged = 0;
};

// Judges the traced frame: texts cut by their canvas, by the part of it drawn
// or by the window, texts whose letters a picture drawn over them (a higher
// layer, or the same layer later) inks, and text canvases drawn with no text
// to judge, which would leave their texts unseen. A copy may start up to
// `bleed` pixels left of its canvas.
inline TextVerdict judgeTexts(const Game::DrawTrace& trace, int bleed = 0)
{
    // The replays below are not part of the frame judged.
    Game::DrawTrace* const recording = Game::drawTrace();
    Game::traceDrawing(nullptr);
    TextVerdict verdict;
    std::vector<std::string>& faults = verdict.faults;
    const Box window{0, 0, double(Game::kScreenWidth), double(Game::kScreenHeight)};
    const std::vector<Game::TracedDraw>& draws = trace.draws;
    for (size_t i = 0; i < draws.size(); ++i) {
        const Game::TracedDraw& d = draws[i];
        const Game::TracedCanvas* canvas = Game::tracedCanvas(trace, d.texture);
        if (!canvas)
            continue;  // a picture, not a text canvas
        const Box whole{-double(bleed), 0, double(canvas->width), double(canvas->height)};
        Box shown = sourceOf(d);
        shown.x0 -= bleed;
        Frame own, others;
        bool rendered = false;
        int judged = 0;
        for (const Game::TracedText& t : canvas->texts) {
            const Box pixels{double(t.x), double(t.y), double(t.x + t.w), double(t.y + t.h)};
            if (!pixels.meets(sourceOf(d)))
                continue;  // a part of the canvas this draw does not show
            ++judged;
            const std::string name = "\"" + t.text + "\"";
            const Box box = onScreen(d, pixels);
            if (!pixels.inside(whole))
                faults.push_back(name + " cut by its canvas: " + describe(pixels) + " of " + describe(whole));
            else if (!pixels.inside(shown))
                faults.push_back(name + " cut by the part of its canvas drawn");
            if (d.rotation == 0 && !box.inside(window))
                faults.push_back(name + " leaves the window: " + describe(box));
            if (!rendered) {
                own = silhouettes(draws, [&](size_t j) { return j == i; });
                others = silhouettes(draws, [&](size_t j) { return covers(draws, j, i); });
                rendered = true;
            }
            int touched = 0;
            const int kx = own.w / Game::kScreenWidth, ky = own.h / Game::kScreenHeight;
            for (int y = std::max(0, int(box.y0) * ky); y < std::min(own.h, int(box.y1 + 1) * ky); ++y)
                for (int x = std::max(0, int(box.x0) * kx); x < std::min(own.w, int(box.x1 + 1) * kx); ++x)
                    touched += own.inked(x, y) && others.inked(x, y);
            if (touched > 0) {
                std::string by;
                for (size_t j = 0; j < draws.size(); ++j)
                    if (covers(draws, j, i) && screenBox(draws[j]).meets(box))
                        by += " " + describe(screenBox(draws[j])) + "@" + std::to_string(draws[j].layer);
                faults.push_back(name + " " + describe(box) + " has " + std::to_string(touched) +
                                 " pixels inked by another picture:" + by);
            }
        }
        if (judged == 0)
            faults.push_back("a text canvas drawn at " + describe(screenBox(d)) + " with no traced text to judge (" +
                             std::to_string(canvas->texts.size()) + " traced)");
        verdict.judged += judged;
    }
    Game::traceDrawing(recording);
    return verdict;
}

} // namespace GameTest
