// draw.cpp -- the game's one way of putting a texture on the screen: virtual
// screen units to sprite units, layers to depths, pixels to texture fractions.
#include "game/draw.h"
#include "game/draw_trace.h"

#include "engine/core/vector3d.h"
#include "engine/graphics/material.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"

#include <algorithm>
#include <cmath>

namespace Game {
namespace {

constexpr float kBackgroundDepth = -100.0f;

// One sprite and material per drawing function, reused for every picture.
struct Drawable {
    Sprite sprite;
    Material material;
};

Drawable& textureDrawable()
{
    static Drawable d;
    return d;
}

bool hasSize(const Texture* texture) { return texture && texture->width() > 0 && texture->height() > 0; }

// drawBlended without a word to a trace.
void drawUntraced(Blending blending, uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh, float rotation)
{
    Drawable& d = textureDrawable();
    d.sprite.makeQuad();
    d.material.reset();
    d.material.setBlending(blending);

    float left = 0, top = 0, right = 1, bottom = 1;
    if (sx != 0 || sy != 0 || sw != 0 || sh != 0) {
        const float tw = float(texture->width()), th = float(texture->height());
        left = float(sx) / tw;
        right = float(sx + sw) / tw;
        top = float(sy) / th;
        bottom = float(sy + sh) / th;
    }
    d.material.setTexture(texture);
    d.sprite.setMaterial(&d.material);

    const float width = float(kScreenWidth), height = float(kScreenHeight);
    d.sprite.setPosition(Math::Vector3D(0, 0, layerDepth(layer)), false, false);
    d.sprite.setScreenSize(float(w) / height, float(h) / height, false);
    d.sprite.setScreenPosition(Sprite::aspect() * float(x) / width, float(y) / height, false);
    d.sprite.setUvRect(left, top, right, bottom);
    d.sprite.setRotation(Math::Vector3D(0, 0, rotation));
    d.sprite.place();
    d.sprite.draw();
}

// drawTexture with the way the picture meets what lies behind it.
void drawBlended(Blending blending, uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h,
                 int32_t sx, int32_t sy, int32_t sw, int32_t sh, float rotation)
{
    if (!hasSize(texture) || w == 0 || h == 0)
        return;
    traceDraw({layer, texture, x, y, w, h, sx, sy, sw, sh, rotation});
    drawUntraced(blending, layer, texture, x, y, w, h, sx, sy, sw, sh, rotation);
}

} // namespace

float layerDepth(uint16_t layer) { return float(std::min<uint16_t>(layer, 10) + 1) - 100.0f; }

void drawTexture(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h, int32_t sx,
                 int32_t sy, int32_t sw, int32_t sh, float rotation)
{
    drawBlended(Blending::Blend, layer, texture, x, y, w, h, sx, sy, sw, sh, rotation);
}

void drawTextureRect(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh)
{
    drawTexture(layer, texture, x, y, w, h, sx, sy, sw, sh, 0.0f);
}

void drawTextureAt(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h)
{
    drawTexture(layer, texture, x, y, w, h, 0, 0, 0, 0, 0.0f);
}

void drawTextureScaled(uint16_t layer, Texture* texture, int32_t x, int32_t y, float scale)
{
    if (!(scale > 0.0f) || !hasSize(texture))
        return;
    drawTextureAt(layer, texture, x, y, uint32_t(float(texture->width()) * scale),
                  uint32_t(float(texture->height()) * scale));
}

bool drawPageParts(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h,
                   const std::vector<PixelRect>& parts)
{
    if (!hasSize(texture) || w == 0 || h == 0)
        return false;
    traceDraw({layer, texture, x, y, w, h, 0, 0, 0, 0, 0.0f});
    // The whole page is drawn once for each part, kept to the window pixels
    // the part covers (rounded outward): each pixel drawn is what the whole
    // page makes of it, and outside the parts the page holds nothing.
    // Positions run across the window's width, sizes in its height.
    const float across = float(Screen::clientWidth()), down = float(Screen::clientHeight());
    const float left = across * float(x) / float(kScreenWidth);
    const float top = down * float(y) / float(kScreenHeight);
    const float perTexelX = across / Sprite::aspect() * float(w) / float(kScreenHeight) / float(texture->width());
    const float perTexelY = down * float(h) / float(kScreenHeight) / float(texture->height());
    static std::vector<PixelRect> clips;  // kept from frame to frame: no allocation a frame
    clips.clear();
    for (const PixelRect& r : parts) {
        const int x0 = int(std::floor(left + perTexelX * float(r.x)));
        const int y0 = int(std::floor(top + perTexelY * float(r.y)));
        const int x1 = int(std::ceil(left + perTexelX * float(r.x + r.w)));
        const int y1 = int(std::ceil(top + perTexelY * float(r.y + r.h)));
        const PixelRect clip{x0, y0, x1 - x0, y1 - y0};
        // A pixel in two parts would take the page twice: in a window small
        // enough for parts to meet, the page is drawn whole.
        for (const PixelRect& c : clips)
            if (clip.x < c.x + c.w && c.x < clip.x + clip.w && clip.y < c.y + c.h && c.y < clip.y + clip.h) {
                drawUntraced(Blending::SkipClear, layer, texture, x, y, w, h, 0, 0, 0, 0, 0.0f);
                return false;
            }
        clips.push_back(clip);
    }
    for (const PixelRect& c : clips) {
        Screen::setClip(c.x, c.y, c.w, c.h);
        drawUntraced(Blending::SkipClear, layer, texture, x, y, w, h, 0, 0, 0, 0, 0.0f);
    }
    Screen::clearClip();
    return true;
}

void drawTextureNatural(uint16_t layer, Texture* texture, int32_t x, int32_t y)
{
    if (hasSize(texture))
        drawTextureAt(layer, texture, x, y, uint32_t(texture->width()), uint32_t(texture->height()));
}

void drawBackground(Texture* texture, float alpha)
{
    if (!hasSize(texture))
        return;  // a picture that never loaded is not drawn (no white window)
    static Drawable d;
    static bool made = false;
    if (!made) {
        made = true;
        d.sprite.makeQuad();
        d.sprite.setMaterial(&d.material);
        d.sprite.setScreenSize(Sprite::aspect(), 1, false);
        d.sprite.setPosition(Math::Vector3D(0, 0, kBackgroundDepth), false, false);
        d.sprite.place();
    }
    d.material.reset();
    d.material.setTexture(texture);
    d.material.setAlpha(std::clamp(alpha, 0.0f, 1.0f));
    // The backgrounds are opaque pictures: at full alpha they need no
    // blending over the cleared window, which saves reading it back; a fade
    // still blends.
    if (d.material.alpha() >= 1.0f)
        d.material.setBlending(Blending::Opaque);
    d.sprite.draw();
}

void drawBackgroundOpaque(Texture* texture) { drawBackground(texture, 1.0f); }

uint32_t textureSize(uint32_t n)
{
    uint32_t size = 8;
    while (size < n && size < 1024)
        size *= 2;
    return size;
}

} // namespace Game
