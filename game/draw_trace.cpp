// draw_trace.cpp -- the optional record of drawn pictures and canvas texts.
#include "game/draw_trace.h"

#include <algorithm>

namespace Game {

namespace {
// Null unless a trace is recording; each record function below does nothing while it is null.
DrawTrace* g_trace = nullptr;
}

void traceDrawing(DrawTrace* trace) { g_trace = trace; }

DrawTrace* drawTrace() { return g_trace; }

// Drops the texts still pending for this canvas, so a canvas started again records only what it
// draws from then on.
void traceCanvasStart(const void* canvas)
{
    if (g_trace)
        std::erase_if(g_trace->pending, [&](const auto& p) { return p.first == canvas; });
}

void traceText(const void* canvas, const std::string& text, int x, int y, int w, int h)
{
    if (g_trace)
        g_trace->pending.emplace_back(canvas, TracedText{text, x, y, w, h});
}

void traceCanvasInto(const void* canvas, const Texture& texture, int width, int height)
{
    if (!g_trace)
        return;
    TracedCanvas traced{&texture, width, height, {}};
    // Keeps the canvas's pending texts in the order they were traced.
    for (const auto& [owner, text] : g_trace->pending)
        if (owner == canvas)
            traced.texts.push_back(text);
    traceCanvasStart(canvas);
    // Any earlier record for the same texture is removed, so each texture keeps only the canvas
    // last handed to it.
    std::erase_if(g_trace->canvases, [&](const TracedCanvas& c) { return c.texture == &texture; });
    g_trace->canvases.push_back(std::move(traced));
}

void traceDraw(const TracedDraw& draw)
{
    if (g_trace)
        g_trace->draws.push_back(draw);
}

const TracedCanvas* tracedCanvas(const DrawTrace& trace, const Texture* texture)
{
    // A linear search; null when no canvas was handed to the texture.
    auto it = std::find_if(trace.canvases.begin(), trace.canvases.end(),
                           [&](const TracedCanvas& c) { return c.texture == texture; });
    return it == trace.canvases.end() ? nullptr : &*it;
}

} // namespace Game
