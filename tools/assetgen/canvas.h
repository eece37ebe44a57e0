// canvas.h -- a drawing surface for the generated pictures: RGBA pixels in the
// engine's Image layout (bytes R, G, B, A), with filled shapes, gradients,
// bevelled cells and anti-aliased discs, all blended "over".
#pragma once
#include <cstdint>
#include <vector>

class Image;

namespace AssetGen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;  // 0..1
};

// 0xRRGGBB with an alpha of 0..1.
Rgba rgb(uint32_t hex, float alpha = 1.0f);
Rgba mix(const Rgba& a, const Rgba& b, float t);
Rgba lighter(const Rgba& c, float amount);  // towards white
Rgba darker(const Rgba& c, float amount);   // towards black

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const;

    // Blends c over the pixel, its alpha scaled by coverage (0..1).
    void blend(int x, int y, const Rgba& c, float coverage = 1.0f);
    void fill(const Rgba& c);
    void clearTo(const Rgba& c);  // replaces every pixel, alpha included
    void fillRect(float x, float y, float w, float h, const Rgba& c);
    void verticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom);
    void diagonalGradient(const Rgba& topLeft, const Rgba& bottomRight);
    void disc(float cx, float cy, float radius, const Rgba& c);
    void ring(float cx, float cy, float radius, float thickness, const Rgba& c);
    void roundedRect(float x, float y, float w, float h, float radius, const Rgba& c);
    // A thick segment with round ends.
    void line(float x0, float y0, float x1, float y1, float thickness, const Rgba& c);
    // A filled triangle (anti-aliased edges).
    void triangle(float x0, float y0, float x1, float y1, float x2, float y2, const Rgba& c);
    // A raised cell: lit top-left edges, shaded bottom-right, dark outline.
    void bevelCell(int x, int y, int size, const Rgba& base);
    // Draws src (another canvas) with its top-left at (x, y), blended.
    void draw(const Canvas& src, int x, int y, float opacity = 1.0f);
    // Same, mirrored left to right.
    void drawMirrored(const Canvas& src, int x, int y);

    // Copies the pixels into an engine image (created at this size).
    bool toImage(Image& out) const;
    // Blends an engine image (e.g. rendered text) with its top-left at (x, y).
    void drawImage(const Image& src, int x, int y, float opacity = 1.0f);

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
};

} // namespace AssetGen
