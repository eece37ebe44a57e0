// canvas.cpp -- the generator's drawing primitives. Coverage is computed per
// pixel from signed distances, which gives smooth edges at any size.
#include "tools/assetgen/canvas.h"

#include "engine/graphics/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AssetGen {

namespace {

// Clamps to 0..1 before scaling, so out-of-range channels saturate. For example, 0.5 rounds to
// 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

uint32_t pack(const Rgba& c)
{
    // Red goes in the lowest byte and alpha in the highest; unpack reverses this up to the 1/255
    // step.
    return uint32_t(toByte(c.r)) | uint32_t(toByte(c.g)) << 8 | uint32_t(toByte(c.b)) << 16 |
           uint32_t(toByte(c.a)) << 24;
}

Rgba unpack(uint32_t p)
{
    return {float(p & 0xFF) / 255.0f, float((p >> 8) & 0xFF) / 255.0f, float((p >> 16) & 0xFF) / 255.0f,
            float(p >> 24) / 255.0f};
}

// Coverage of a pixel whose centre lies at signed distance d from an edge
// (negative inside).
float coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

} // namespace

// Reads red from the high byte of 0xRRGGBB, the opposite of pack's stored order, so a hex colour
// is not a packed pixel.
Rgba rgb(uint32_t hex, float alpha)
{
    return {float((hex >> 16) & 0xFF) / 255.0f, float((hex >> 8) & 0xFF) / 255.0f, float(hex & 0xFF) / 255.0f,
            alpha};
}

// Linear interpolation of all four channels. t is not clamped, so values outside 0..1 extrapolate.
Rgba mix(const Rgba& a, const Rgba& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Both keep c's alpha and move only the colour: amount 0 returns c, and 1 gives white or black.
Rgba lighter(const Rgba& c, float amount) { return mix(c, {1, 1, 1, c.a}, amount); }
Rgba darker(const Rgba& c, float amount) { return mix(c, {0, 0, 0, c.a}, amount); }

// Every pixel starts at zero, which is fully transparent black.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), 0)
{
}

// No bounds check, so x and y must lie inside the canvas.
Rgba Canvas::at(int x, int y) const { return unpack(pixels_[size_t(y) * size_t(width_) + size_t(x)]); }

// Non-premultiplied "over": the destination colour is weighted by its own alpha and the sum
// divided by the output alpha. For example, white at 0.5 over opaque black gives outA 1 and r 0.5,
// and anything over a transparent pixel keeps its own colour at alpha a.
void Canvas::blend(int x, int y, const Rgba& c, float cover)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
    if (a <= 0) return;
    uint32_t& p = pixels_[size_t(y) * size_t(width_) + size_t(x)];
    const Rgba d = unpack(p);
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    Rgba o;
    o.r = (c.r * a + d.r * d.a * (1 - a)) / outA;
    o.g = (c.g * a + d.g * d.a * (1 - a)) / outA;
    o.b = (c.b * a + d.b * d.a * (1 - a)) / outA;
    o.a = outA;
    p = pack(o);
}

// Blends over every pixel, so unlike clearTo it keeps what lies beneath when c is translucent.
void Canvas::fill(const Rgba& c)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) blend(x, y, c);
}

void Canvas::clearTo(const Rgba& c) { std::fill(pixels_.begin(), pixels_.end(), pack(c)); }

void Canvas::fillRect(float x, float y, float w, float h, const Rgba& c)
{
    const int x0 = std::max(0, int(std::floor(x))), x1 = std::min(width_, int(std::ceil(x + w)));
    const int y0 = std::max(0, int(std::floor(y))), y1 = std::min(height_, int(std::ceil(y + h)));
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // Measures the pixel's overlap with the rectangle on each axis. For example, x 1.5 and
            // w 2 give pixels 1, 2 and 3 coverage 0.5, 1 and 0.5. A zero or negative size draws
            // nothing.
            const float cx = std::min(float(px + 1), x + w) - std::max(float(px), x);
            const float cy = std::min(float(py + 1), y + h) - std::max(float(py), y);
            blend(px, py, c, std::clamp(cx, 0.0f, 1.0f) * std::clamp(cy, 0.0f, 1.0f));
        }
}

void Canvas::verticalGradient(float x, float y, float w, float h, const Rgba& top, const Rgba& bottom)
{
    const int y0 = std::max(0, int(y)), y1 = std::min(height_, int(y + h));
    for (int py = y0; py < y1; ++py) {
        // t runs from 0 at row y to 1 at row y + h - 1. Each row is a 1-high fillRect, so its side
        // edges are anti-aliased, but rows start at int(y).
        const float t = h > 1 ? (float(py) - y) / (h - 1) : 0;
        fillRect(x, float(py), w, 1, mix(top, bottom, t));
    }
}

void Canvas::diagonalGradient(const Rgba& topLeft, const Rgba& bottomRight)
{
    // t = (x + y) / (width + height) is 0 at the top-left and stays just below 1 at the
    // bottom-right pixel.
    const float span = float(width_ + height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) blend(x, y, mix(topLeft, bottomRight, float(x + y) / span));
}

void Canvas::disc(float cx, float cy, float radius, const Rgba& c)
{
    // The box is padded past the radius so the anti-aliased fringe is included.
    const int x0 = std::max(0, int(cx - radius - 1)), x1 = std::min(width_, int(cx + radius + 2));
    const int y0 = std::max(0, int(cy - radius - 1)), y1 = std::min(height_, int(cy + radius + 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The distance is measured from the pixel centre to the circle. Coverage ramps over
            // one pixel, from full at d = -0.5 to none at 0.5.
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - radius;
            blend(x, y, c, coverage(d));
        }
}

void Canvas::ring(float cx, float cy, float radius, float thickness, const Rgba& c)
{
    const float outer = radius + thickness / 2;
    const int x0 = std::max(0, int(cx - outer - 1)), x1 = std::min(width_, int(cx + outer + 2));
    const int y0 = std::max(0, int(cy - outer - 1)), y1 = std::min(height_, int(cy + outer + 2));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Distance to the circle at radius, less half the thickness, so the band is centred on
            // radius.
            const float d = std::fabs(std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy) - radius) - thickness / 2;
            blend(x, y, c, coverage(d));
        }
}

void Canvas::roundedRect(float x, float y, float w, float h, float radius, const Rgba& c)
{
    // Capping the radius at half the shorter side turns a square whose radius is at least w / 2
    // into a disc.
    radius = std::min({radius, w / 2, h / 2});
    const int x0 = std::max(0, int(x) - 1), x1 = std::min(width_, int(x + w) + 2);
    const int y0 = std::max(0, int(y) - 1), y1 = std::min(height_, int(y + h) + 2);
    const float hx = w / 2 - radius, hy = h / 2 - radius, cx = x + w / 2, cy = y + h / 2;
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            const float qx = std::fabs(float(px) + 0.5f - cx) - hx, qy = std::fabs(float(py) + 0.5f - cy) - hy;
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // Signed distance to a box whose half-extents are shrunk by radius, minus radius.
            // Outside the corners this is the distance to a quarter circle; inside it is negative.
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            blend(px, py, c, coverage(d));
        }
}

void Canvas::line(float x0, float y0, float x1, float y1, float thickness, const Rgba& c)
{
    const float r = thickness / 2;
    const int bx0 = std::max(0, int(std::min(x0, x1) - r - 1)), bx1 = std::min(width_, int(std::max(x0, x1) + r + 2));
    const int by0 = std::max(0, int(std::min(y0, y1) - r - 1)), by1 = std::min(height_, int(std::max(y0, y1) + r + 2));
    const float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = by0; y < by1; ++y)
        for (int x = bx0; x < bx1; ++x) {
            const float px = float(x) + 0.5f - x0, py = float(y) + 0.5f - y0;
            // Projects the pixel centre onto the segment with t clamped to 0..1, which gives round
            // caps. A zero-length segment draws a disc at (x0, y0).
            const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
            const float d = std::hypot(px - t * dx, py - t * dy) - r;
            blend(x, y, c, coverage(d));
        }
}

void Canvas::triangle(float x0, float y0, float x1, float y1, float x2, float y2, const Rgba& c)
{
    const int bx0 = std::max(0, int(std::min({x0, x1, x2})) - 1), bx1 = std::min(width_, int(std::max({x0, x1, x2})) + 2);
    const int by0 = std::max(0, int(std::min({y0, y1, y2})) - 1), by1 = std::min(height_, int(std::max({y0, y1, y2})) + 2);
    const float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    // Flips the edge distances for clockwise input, so they are positive outside for either
    // winding. A degenerate triangle keeps sign 1.
    const float sign = area < 0 ? -1.0f : 1.0f;
    auto edge = [&](float ax, float ay, float bx, float by, float px, float py) {
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        return sign * ((px - ax) * ey - (py - ay) * ex) / (len > 0 ? len : 1);
    };
    for (int y = by0; y < by1; ++y)
        for (int x = bx0; x < bx1; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Distance outside the triangle: the largest of the three edge distances.
            const float d = -std::min({-edge(x0, y0, x1, y1, px, py), -edge(x1, y1, x2, y2, px, py),
                                       -edge(x2, y2, x0, y0, px, py)});
            blend(x, y, c, coverage(d));
        }
}

void Canvas::bevelCell(int x, int y, int size, const Rgba& base)
{
    const float s = float(size);
    // The bevel width is an eighth of the cell but at least 2; a size of 28 gives 3.5.
    const float edge = std::max(2.0f, s / 8);
    fillRect(float(x), float(y), s, s, darker(base, 0.65f));  // outline
    fillRect(x + 1.0f, y + 1.0f, s - 2, s - 2, darker(base, 0.3f));
    // Lit top and left faces, shaded bottom and right faces (drawn as triangles
    // meeting at the corners).
    const float a = x + 1.0f, b = y + 1.0f, e = s - 2;
    // The lit triangle covers the upper-left half. The base square drawn next hides its middle,
    // leaving lit bands on the top and left, while the darker fill beneath shows as the bottom and
    // right bands.
    triangle(a, b, a + e, b, a, b + e, lighter(base, 0.45f));
    fillRect(a + edge, b + edge, e - 2 * edge, e - 2 * edge, base);
    // A soft highlight towards the top of the face.
    verticalGradient(a + edge, b + edge, e - 2 * edge, (e - 2 * edge) / 2, lighter(base, 0.25f),
                     {base.r, base.g, base.b, 0.0f});
}

void Canvas::draw(const Canvas& src, int x, int y, float opacity)
{
    // Each source pixel's alpha is scaled by opacity, and pixels falling outside this canvas are
    // dropped by blend.
    for (int sy = 0; sy < src.height_; ++sy)
        for (int sx = 0; sx < src.width_; ++sx) {
            const Rgba c = src.at(sx, sy);
            blend(x + sx, y + sy, c, opacity);
        }
}

void Canvas::drawMirrored(const Canvas& src, int x, int y)
{
    // Source column sx lands at x + width - 1 - sx, so the source's rightmost column goes to x.
    for (int sy = 0; sy < src.height_; ++sy)
        for (int sx = 0; sx < src.width_; ++sx) blend(x + src.width_ - 1 - sx, y + sy, src.at(sx, sy));
}

bool Canvas::toImage(Image& out) const
{
    if (!out.create(width_, height_)) return false;
    // A raw copy that relies on pack's byte order matching the Image pixel layout; it returns
    // false if create fails.
    std::memcpy(out.pixels(), pixels_.data(), pixels_.size() * sizeof(uint32_t));
    return true;
}

void Canvas::drawImage(const Image& src, int x, int y, float opacity)
{
    const uint32_t* p = src.pixels();
    // An image without pixels draws nothing.
    if (!p) return;
    for (int sy = 0; sy < src.height(); ++sy)
        for (int sx = 0; sx < src.width(); ++sx)
            blend(x + sx, y + sy, unpack(p[size_t(sy) * size_t(src.width()) + size_t(sx)]), opacity);
}

} // namespace AssetGen
