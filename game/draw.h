// draw.h -- pictures placed in the game's 480 x 272 virtual screen: one
// function turns a rectangle, a layer (0..10, larger in front) and a source
// rectangle into the engine's sprite placement; a full-window background
// lies behind every layer.
#pragma once
#include <cstdint>
#include <vector>

class Texture;

namespace Game {

// A rectangle of a picture's pixels, from its top-left corner.
struct PixelRect {
    int x, y, w, h;
};

// Whether the two rectangles share a pixel.
inline bool overlaps(const PixelRect& a, const PixelRect& b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The virtual screen every game picture is laid out in.
constexpr int kScreenWidth = 480;
constexpr int kScreenHeight = 272;

// The depth of layer (0..10; larger counts as 10): -99 for layer 0 to -89 for 10.
float layerDepth(uint16_t layer);

// Draws the texture's source rectangle (pixels of the stored, padded picture;
// all four 0 for the whole texture; a negative width mirrors) into the screen
// rectangle, rotated about the view axis by rotation degrees. Nothing for a
// null or empty texture, or a rectangle of width or height 0.
void drawTexture(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh, float rotation);
// drawTexture without rotation.
void drawTextureRect(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh);
// The whole texture into the rectangle.
void drawTextureAt(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h);
// drawTextureAt for a page of text, mostly empty, kept to the window pixels
// of the given parts of the page (pixels of the texture, not overlapping),
// its transparent texels skipped: the same picture for less work when the
// parts hold every texel that is not clear, with a margin for the filtering,
// as long as nothing farther is drawn after it in its empty parts (they hide
// nothing). A trace records the whole page, which is what shows. False when
// the page was drawn whole instead (a window too small to keep the parts
// apart) or not at all.
bool drawPageParts(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h,
                   const std::vector<PixelRect>& parts);
// Whether a picture drawn in depth order skips the depth test, which it
// cannot fail (see draw.cpp); on from the start, off to set the two drawings
// side by side.
void useDepthOrder(bool use);
// The whole texture at its stored size times scale (each side truncated);
// nothing unless scale > 0.
void drawTextureScaled(uint16_t layer, Texture* texture, int32_t x, int32_t y, float scale);
// The whole texture at its stored (padded) size.
void drawTextureNatural(uint16_t layer, Texture* texture, int32_t x, int32_t y);

// The whole stored texture stretched over the window behind every layer, at
// opacity alpha (held to 0..1). The backgrounds are opaque pictures: at alpha
// 1 they are written without blending, which shows the same.
void drawBackground(Texture* texture, float alpha);
void drawBackgroundOpaque(Texture* texture);

// The power of two from 8 to 1024 that holds n (1024 for anything above 512).
uint32_t textureSize(uint32_t n);

} // namespace Game
