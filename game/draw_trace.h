// draw_trace.h -- an optional record of a frame's pictures and of where each
// text canvas put its texts, so a check can tell whether a text is cut off
// by its canvas or the window, or covered by another picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Texture;

namespace Game {

// One text rendered into a canvas: its top-left corner and measured size, in
// pixels of the canvas.
struct TracedText {
    std::string text;
    int x, y, w, h;
};

// The texts of the canvas last handed to a texture.
struct TracedCanvas {
    const Texture* texture;
    int width, height;  // pixels of the canvas
    std::vector<TracedText> texts;
};

// One drawTexture call, as made.
struct TracedDraw {
    uint16_t layer;
    Texture* texture;
    int32_t x, y;
    uint32_t w, h;
    int32_t sx, sy, sw, sh;
    float rotation;
};

struct DrawTrace {
    std::vector<TracedCanvas> canvases;  // the latest per texture
    std::vector<TracedDraw> draws;       // in drawing order
    // The texts of canvases not yet handed to a texture, by canvas.
    std::vector<std::pair<const void*, TracedText>> pending;
};

// Records into trace from now on; null stops recording.
void traceDrawing(DrawTrace* trace);
// The trace being recorded, or null (the usual case).
DrawTrace* drawTrace();

// Called by the text canvases and the drawing function while a trace runs.
void traceCanvasStart(const void* canvas);
void traceText(const void* canvas, const std::string& text, int x, int y, int w, int h);
void traceCanvasInto(const void* canvas, const Texture& texture, int width, int height);
void traceDraw(const TracedDraw& draw);

// The canvas last handed to texture, or null.
const TracedCanvas* tracedCanvas(const DrawTrace& trace, const Texture* texture);

} // namespace Game
