// draw.cpp -- the game's one way of putting a texture on the screen: virtual
// screen units to sprite units, layers to depths, pixels to texture fractions,
// and the depth test left out where it cannot fail.
#include "game/draw.h"
#include "game/draw_trace.h"

#include "engine/core/vector3d.h"
#include "engine/graphics/material.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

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

// One picture as the game puts it on the screen: the background, or a quad
// of the texture at its layer, kept to a clip rectangle of window pixels or not.
struct FlatDraw {
    bool background;
    Blending blending;
    uint16_t layer;
    Texture* texture;
    uint64_t generation;  // of the texture's picture when drawn
    int32_t x, y;
    uint32_t w, h;
    int32_t sx, sy, sw, sh;
    float rotation;
    float alpha;  // the background's
    bool clipped;
    PixelRect clip;
};

float depthOf(const FlatDraw& f) { return f.background ? kBackgroundDepth : layerDepth(f.layer); }

void drawBackdrop(const FlatDraw& f)
{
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
    d.material.setTexture(f.texture);
    d.material.setAlpha(f.alpha);
    // The backgrounds are opaque pictures: at full alpha they need no
    // blending over the cleared window, which saves reading it back; a fade
    // still blends.
    if (d.material.alpha() >= 1.0f)
        d.material.setBlending(Blending::Opaque);
    d.sprite.draw();
}

void drawQuad(const FlatDraw& f)
{
    Drawable& d = textureDrawable();
    d.sprite.makeQuad();
    d.material.reset();
    d.material.setBlending(f.blending);

    float left = 0, top = 0, right = 1, bottom = 1;
    if (f.sx != 0 || f.sy != 0 || f.sw != 0 || f.sh != 0) {
        const float tw = float(f.texture->width()), th = float(f.texture->height());
        left = float(f.sx) / tw;
        right = float(f.sx + f.sw) / tw;
        top = float(f.sy) / th;
        bottom = float(f.sy + f.sh) / th;
    }
    d.material.setTexture(f.texture);
    d.sprite.setMaterial(&d.material);

    const float width = float(kScreenWidth), height = float(kScreenHeight);
    d.sprite.setPosition(Math::Vector3D(0, 0, layerDepth(f.layer)), false, false);
    d.sprite.setScreenSize(float(f.w) / height, float(f.h) / height, false);
    d.sprite.setScreenPosition(Sprite::aspect() * float(f.x) / width, float(f.y) / height, false);
    d.sprite.setUvRect(left, top, right, bottom);
    d.sprite.setRotation(Math::Vector3D(0, 0, f.rotation));
    d.sprite.place();
    d.sprite.draw();
}

void emit(const FlatDraw& f)
{
    if (f.background)
        drawBackdrop(f);
    else
        drawQuad(f);
}

void applyClip(const FlatDraw& f)
{
    if (f.clipped)
        Screen::setClip(f.clip.x, f.clip.y, f.clip.w, f.clip.h);
    else
        Screen::clearClip();
}

// The depth test where it cannot fail is skipped. Every picture of the game
// is flat, at its layer's depth (the background the farthest), and most
// screens draw farthest first: a picture level with or nearer than all drawn
// before it since the depths were cleared passes the test on every sample,
// so it is drawn without it, sparing each of its samples a depth read and
// write. A farther picture is tested as always, once the depths it could
// fail against are put back: those of the untested pictures nearer than it,
// drawn again with the colour writes off. Untested pictures level with it or
// farther cannot make it fail. What shows is what the test makes. Every
// picture of the game goes through here, so nothing else writes depths; and
// a texture drawn lives on, its picture unchanged, until the next frame
// begins (the game's all live for the run and are remade before drawing),
// as a put-back draws it again (see expectSamePicture).
struct DepthOrder {
    bool used = true;                // see useDepthOrder
    uint64_t frame = 0;              // Window::framesBegun when last drawn in
    float nearest = 0;               // depth of the nearest picture since then
    std::vector<FlatDraw> untested;  // kept from frame to frame: no allocation a frame
};

DepthOrder& depthOrder()
{
    static DepthOrder order;
    return order;
}

// A picture put back shows what was drawn only while its texture holds the
// same picture. The game remakes its pictures before drawing, never within
// a frame once drawn; builds with checks (no NDEBUG) stop on one that was,
// naming it, rather than put back another picture's depths. Release builds
// trust it: nothing is spent on it there but the generation kept.
void expectSamePicture(const FlatDraw& f)
{
#ifndef NDEBUG
    if (f.texture->generation() != f.generation) {
        const std::string what = f.background ? "the background" : "a picture at layer " + std::to_string(f.layer);
        std::fprintf(stderr,
                     "drawing: the texture of %s took another picture within its frame, after it was drawn; "
                     "the depth put-back would draw the new one\n",
                     what.c_str());
        std::abort();
    }
#else
    (void)f;
#endif
}

// Puts back the depths of the untested pictures nearer than `next`, which
// is drawn tested right after, in its own clip.
void putBackNearer(DepthOrder& o, const FlatDraw& next)
{
    const float depth = depthOf(next);
    const auto firstNearer = std::stable_partition(o.untested.begin(), o.untested.end(),
                                                   [depth](const FlatDraw& f) { return depthOf(f) <= depth; });
    if (firstNearer == o.untested.end())
        return;
    Window::setColorWrites(false);
    for (auto it = firstNearer; it != o.untested.end(); ++it) {
        expectSamePicture(*it);
        applyClip(*it);
        emit(*it);
    }
    Window::setColorWrites(true);
    applyClip(next);
    o.untested.erase(firstNearer, o.untested.end());
}

void drawInOrder(const FlatDraw& f)
{
    DepthOrder& o = depthOrder();
    const float depth = depthOf(f);
    if (o.frame != Window::framesBegun()) {
        o.frame = Window::framesBegun();
        o.nearest = depth;
        o.untested.clear();
    }
    if (o.used && depth >= o.nearest) {
        Window::setDepthTest(false);
        emit(f);
        Window::setDepthTest(true);
        o.untested.push_back(f);
    } else {
        putBackNearer(o, f);
        emit(f);
    }
    o.nearest = std::max(o.nearest, depth);
}

// A quad of the texture at its layer, not clipped.
FlatDraw quad(Blending blending, uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h,
              int32_t sx, int32_t sy, int32_t sw, int32_t sh, float rotation)
{
    return {false, blending, layer, texture, texture->generation(), x, y, w, h, sx, sy, sw, sh, rotation, 1.0f, false,
            {}};
}

// drawBlended without a word to a trace.
void drawUntraced(Blending blending, uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh, float rotation)
{
    drawInOrder(quad(blending, layer, texture, x, y, w, h, sx, sy, sw, sh, rotation));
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

void useDepthOrder(bool use) { depthOrder().used = use; }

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
            if (overlaps(clip, c)) {
                drawUntraced(Blending::SkipClear, layer, texture, x, y, w, h, 0, 0, 0, 0, 0.0f);
                return false;
            }
        clips.push_back(clip);
    }
    FlatDraw part = quad(Blending::SkipClear, layer, texture, x, y, w, h, 0, 0, 0, 0, 0.0f);
    part.clipped = true;
    for (const PixelRect& c : clips) {
        part.clip = c;
        applyClip(part);
        drawInOrder(part);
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
    const float shown = std::clamp(alpha, 0.0f, 1.0f);
    drawInOrder({true, Blending::Blend, 0, texture, texture->generation(), 0, 0, 0, 0, 0, 0, 0, 0, 0.0f, shown, false,
                 {}});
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
