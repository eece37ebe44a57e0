// words.cpp -- badges with gradient lettering for the popups and game over.
#include "tools/assetgen/words.h"

#include "tools/assetgen/text.h"

namespace AssetGen {

namespace {

// Turns 0..1 float channels into 0xRRGGBB for TextStyle; each channel is truncated, not rounded.
uint32_t hex(const Rgba& c)
{
    return uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255);
}

// Layers a dark translucent rounded panel, a faint gloss over its top half, an accent rim, then
// lettering fitted inside.
Canvas badge(const Theme& t, int w, int h, const char* words, uint32_t top, uint32_t bottom, Font& font)
{
    Canvas c(w, h);
    // Corner radius is a third of the height, about 21.3 for a 64-pixel badge.
    const float r = float(h) / 3;
    c.roundedRect(1, 1, float(w - 2), float(h - 2), r, {0.02f, 0.02f, 0.06f, 0.78f});
    c.roundedRect(1, 1, float(w - 2), float(h) / 2, r, {1, 1, 1, 0.08f});
    // Accent rim: a slightly smaller rounded rectangle's outline.
    Canvas rim(w, h);
    rim.roundedRect(0, 0, float(w), float(h), r + 1, t.accent);
    Canvas hole(w, h);
    hole.roundedRect(2, 2, float(w - 4), float(h - 4), r - 1, {1, 1, 1, 1});
    // The rim is where the outer shape covers and the inset shape does not: its coverage times one
    // minus the hole's, a ring about two pixels wide with antialiased edges.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float edge = rim.at(x, y).a * (1.0f - hole.at(x, y).a);
            c.blend(x, y, t.accent, edge);
        }
    TextStyle style;
    // Text starts at three quarters of the height (48 for 64) and shrinks to fit the width less
    // half the height, leaving room for the rounded ends: 224 pixels for the 256-wide e01.
    style.size = h * 3 / 4;
    style.top = top;
    style.bottom = bottom;
    // Badges 64 pixels high or more get a 3-pixel outline and shadow, smaller ones 1 pixel.
    style.outline = h >= 64 ? 3 : 1;
    style.outlineColour = 0x100c08;
    style.shadow = h >= 64 ? 3 : 1;
    drawTextCentred(c, font, words, fitWidth(font, words, style, w - h / 2), w / 2, h / 2);
    return c;
}

} // namespace

Canvas makePopup(const Theme& t, int n, Font& font)
{
    switch (n) {
    case 1: return badge(t, 256, 64, "SURPRISE !", 0xffffff, hex(t.glow), font);
    case 2: return badge(t, 128, 32, "TURBO", 0xffffff, 0xff9a3c, font);
    case 3: return badge(t, 128, 32, "COMBO", 0xffffff, hex(t.accent), font);
    case 4: return badge(t, 128, 32, "T-MELQUIST !", 0xfff3a0, 0xffb020, font);
    // Any n other than 1..4 gives the "+100" badge.
    default: return badge(t, 128, 32, "+100", 0xffffff, 0x7dff9a, font);
    }
}

Canvas makeGameOverText(const Theme& t, Font& font)
{
    Canvas c(256, 64);
    TextStyle style;
    style.size = 48;
    style.top = 0xffe0a0;
    style.bottom = 0xe03020;
    style.outline = 3;
    style.outlineColour = 0x200808;
    style.shadow = 4;
    (void)t;
    // Fitted to 250 of the canvas's 256 pixels and centred on it.
    drawTextCentred(c, font, "GAME OVER", fitWidth(font, "GAME OVER", style, 250), 128, 32);
    return c;
}

} // namespace AssetGen
