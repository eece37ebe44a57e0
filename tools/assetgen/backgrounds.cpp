// backgrounds.cpp -- theme backgrounds: the sky, the theme's motif, and dark
// panels under the places where each screen draws its board or its texts.
#include "tools/assetgen/backgrounds.h"

#include "tools/assetgen/help_controls.h"
#include "tools/assetgen/sprites.h"
#include "tools/assetgen/text.h"

#include <cmath>

namespace AssetGen {

namespace {

// Picture size in pixels. The screen's 480 x 272 units are scaled to it separately on each axis,
// so shapes are stretched more across (about 2.13) than down (about 1.88).
constexpr int kW = 1024, kH = 512;

// Screen units (480 x 272) to pixels of the picture.
float ux(float x) { return x * kW / 480.0f; }
// Both axes scale linearly with no offset. For example, uy(272) = 512 and ux(100) ≈ 213.3.
float uy(float y) { return y * kH / 272.0f; }

// A small fixed-seed generator: the same picture on every build.
struct Dice {
    // The generator's whole state, so the same seed always yields the same sequence.
    uint32_t state;
    float next()
    {
        // A linear congruential step; the multiply and add wrap modulo 2^32 through unsigned
        // arithmetic.
        state = state * 1664525u + 1013904223u;
        // Keeps the top 24 bits of the state and divides by 2^24, so results lie in [0, 1) and
        // never reach 1.
        return float(state >> 8) / float(1u << 24);
    }
};

// Fills the picture with the theme's sky gradient, then overlays its motif, with motifStrength
// scaling every motif alpha. Shapes consume the dice in a fixed order, so changing the count or
// order of next() calls moves every later shape.
void sky(Canvas& c, const Theme& t, uint32_t seed, float motifStrength)
{
    c.verticalGradient(0, 0, kW, kH, t.skyTop, t.skyBottom);
    Dice d{seed};
    switch (t.motif) {
    case Motif::Bubbles:
        for (int i = 0; i < 26; ++i) {
            const float x = d.next() * kW, y = d.next() * kH, r = 12 + d.next() * 60;
            c.disc(x, y, r, {t.glow.r, t.glow.g, t.glow.b, motifStrength * (0.05f + 0.08f * d.next())});
            c.ring(x, y, r, 2, {t.glow.r, t.glow.g, t.glow.b, motifStrength * 0.12f});
        }
        break;
    case Motif::Leaves:
        for (int i = 0; i < 18; ++i) {
            // Stripe tops range from x = -150 to kW + 150 and each slopes 260 pixels left going
            // down, so the corners are covered too.
            const float x = d.next() * (kW + 300) - 150;
            const Rgba stripe{t.accent.r, t.accent.g, t.accent.b, motifStrength * (0.04f + 0.05f * d.next())};
            c.line(x, 0, x - 260, kH, 20 + 50 * d.next(), stripe);
        }
        for (int i = 0; i < 30; ++i) {
            const float x = d.next() * kW, y = d.next() * kH, s = 6 + 10 * d.next();
            const Rgba leaf{t.glow.r, t.glow.g, t.glow.b, motifStrength * 0.18f};
            // The two triangles share the vertical axis from y - s to y + s, making a diamond 1.2
            // s wide.
            c.triangle(x, y - s, x + s * 0.6f, y, x, y + s, leaf);
            c.triangle(x, y - s, x - s * 0.6f, y, x, y + s, leaf);
        }
        break;
    case Motif::Stars:
        for (int i = 0; i < 70; ++i) {
            const float x = d.next() * kW, y = d.next() * kH, s = 1.5f + 3 * d.next();
            c.disc(x, y, s, {t.glow.r, t.glow.g, t.glow.b, motifStrength * (0.3f + 0.4f * d.next())});
        }
        for (int i = 0; i < 8; ++i) {
            const float x = d.next() * kW, y = d.next() * kH;
            drawStar(c, x, y, 10 + 8 * d.next(), 4, {t.glow.r, t.glow.g, t.glow.b, motifStrength * 0.45f});
        }
        break;
    }
}

// A dark translucent panel in screen units, with a thin accent edge.
void panel(Canvas& c, const Theme& t, float x, float y, float w, float h, float alpha = 0.55f)
{
    // Position and size are converted from screen units, but the corner radius of 10 is in picture
    // pixels.
    c.roundedRect(ux(x), uy(y), ux(w), uy(h), 10, {0.02f, 0.02f, 0.05f, alpha});
    // The accent edge is a 3-pixel strip along the panel's top; its height is not converted.
    c.roundedRect(ux(x), uy(y), ux(w), 3, 1.5f, {t.accent.r, t.accent.g, t.accent.b, 0.6f});
}

// The playing well: a dark field with a faint cell grid and a bright rim.
void well(Canvas& c, const Theme& t, float x, float y, int cols, int rows, float cell)
{
    // Example: 10 columns of cell 12 from x 100 give px ≈ 213.3 and pw = ux(120) = 256.
    const float px = ux(x), py = uy(y), pw = ux(cols * cell), ph = uy(rows * cell);
    // The two stacked rectangles leave a 2-pixel lighter outer band and a 3-pixel darker inner
    // band around the field.
    c.fillRect(px - 5, py - 5, pw + 10, ph + 10, lighter(t.accent, 0.2f));
    c.fillRect(px - 3, py - 3, pw + 6, ph + 6, darker(t.accent, 0.4f));
    c.fillRect(px, py, pw, ph, {0.03f, 0.03f, 0.06f, 0.92f});
    const Rgba grid{1, 1, 1, 0.05f};
    // Only interior lines are drawn: cols - 1 vertical and rows - 1 horizontal, each 1 pixel wide.
    for (int i = 1; i < cols; ++i) c.fillRect(px + ux(i * cell), py, 1, ph, grid);
    for (int j = 1; j < rows; ++j) c.fillRect(px, py + uy(j * cell), pw, 1, grid);
}

// A play screen: the well of 10 columns from x 100, the next-piece box and
// the score panel.
void playField(Canvas& c, const Theme& t, uint32_t seed, int rows, float cell)
{
    // Normal uses 22 rows of 12 units and Mini 11 rows of 24, so both wells are 264 units tall (y
    // 5 to 269). The well spans x 100 to 220 for Normal and 100 to 340 for Mini, both left of the
    // score panel at 350.
    sky(c, t, seed, 0.8f);
    well(c, t, 100, 5, 10, rows, cell);
    panel(c, t, 44, 3, 52, 52, 0.7f);
    panel(c, t, 350, 5, 126, 60, 0.5f);
}

// Pieces scattered as decoration, away from a screen's working area.
void scatterPieces(Canvas& c, const Theme& t, uint32_t seed, float x0, float x1, int count, float alpha)
{
    Dice d{seed};
    for (int i = 0; i < count; ++i) {
        Canvas piece(4 * 28, 4 * 28);
        // Each piece is drawn at 28 pixels per cell into a 4 x 4-cell scratch canvas, with
        // dice-drawn arguments in the ranges 0 to 2, 1 to 7 and 0 to 3.
        drawPiece(piece, t, int(d.next() * 3) % 3, 1 + int(d.next() * 7) % 7, 0, 0, 28, int(d.next() * 4));
        // x starts in [ux(x0), ux(x1) - 80) and y in [0, kH - 80), so each piece's corner lies
        // inside the given band.
        c.draw(piece, int(ux(x0) + d.next() * (ux(x1) - ux(x0) - 80)), int(d.next() * (kH - 80)), alpha);
    }
}

void logo(Canvas& c, const Theme& t, Font& font, int cx, int cy, int size)
{
    TextStyle style;
    style.size = size;
    style.top = 0xffffff;
    const Rgba g = t.glow;
    // Packs the glow colour as 0xRRGGBB for the style's bottom colour; the top colour is white.
    style.bottom = uint32_t(g.r * 255) << 16 | uint32_t(g.g * 255) << 8 | uint32_t(g.b * 255);
    // Outline and shadow grow with size: 170 gives 8 and 10, while 80 gives 4 and 5.
    style.outline = std::max(2, size / 20);
    style.outlineColour = 0x101020;
    style.shadow = std::max(3, size / 16);
    // The style is fitted to at most kW - 80 = 944 pixels wide, then the text is centred on (cx,
    // cy).
    drawTextCentred(c, font, "T-Melquist", fitWidth(font, "T-Melquist", style, kW - 80), cx, cy);
}

} // namespace

const char* backdropEntry(Backdrop b)
{
    static const char* names[] = {"bgLogo", "bgTitle", "bgNormal", "bgMini", "bgGameover",
                                  "bgScores", "bgStats", "bgAchiev", "bgHelp", "bgThemes"};
    // Indexes by the enumerator's value, so this list must keep the order in which Backdrop
    // declares its ten values; there is no range check.
    return names[int(b)];
}

Canvas makeBackground(const Theme& t, Backdrop b, Font& font)
{
    Canvas c(kW, kH);
    // Mixes the theme number and backdrop, so each pair gets its own repeatable sky and piece
    // scatter.
    const uint32_t seed = uint32_t(t.number) * 7919u + uint32_t(b) * 104729u;
    switch (b) {
    case Backdrop::Logo:
        sky(c, t, seed, 1.0f);
        scatterPieces(c, t, seed, 0, 480, 9, 0.45f);
        // A dark band from y 95 to 185 units, with the logo centred at 140, its middle.
        c.fillRect(0, uy(95), kW, uy(90), {0, 0, 0, 0.35f});
        logo(c, t, font, kW / 2, int(uy(140)), 170);
        c.fillRect(0, uy(255), ux(160), uy(17), {0, 0, 0, 0.5f});  // under the progress bar
        break;
    case Backdrop::Title:
        sky(c, t, seed, 1.0f);
        scatterPieces(c, t, seed, 240, 480, 6, 0.55f);
        logo(c, t, font, int(ux(350)), int(uy(215)), 80);
        panel(c, t, 0, 96, 222, 176, 0.45f);
        break;
    case Backdrop::Normal:
        playField(c, t, seed, 22, 12);
        break;
    case Backdrop::Mini:
        playField(c, t, seed, 11, 24);
        break;
    case Backdrop::Gameover:
        sky(c, t, seed, 0.45f);
        c.fill({0, 0, 0, 0.25f});
        break;
    case Backdrop::Scores:
        sky(c, t, seed, 0.7f);
        panel(c, t, 8, 62, 226, 205);
        panel(c, t, 246, 62, 226, 205);
        break;
    case Backdrop::Stats:
        sky(c, t, seed, 0.9f);
        scatterPieces(c, t, seed, 0, 220, 6, 0.5f);
        panel(c, t, 226, 4, 250, 264);
        break;
    case Backdrop::Achiev:
        sky(c, t, seed, 0.8f);
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 3; ++col)
                c.roundedRect(ux(24 + 58.0f * col), uy(24 + 58.0f * r), ux(50), uy(50), 8, {0, 0, 0, 0.45f});
        panel(c, t, 214, 40, 262, 228);
        break;
    case Backdrop::Help:
        sky(c, t, seed, 0.6f);
        // The controls sheet gets the full width and the top 180 units; the panel below it starts
        // at 184.
        drawHelpControls(c, t, font, ux(480), uy(180));
        panel(c, t, 0, 184, 480, 62, 0.45f);
        break;
    case Backdrop::Themes:
        sky(c, t, seed, 1.0f);
        panel(c, t, 5, 6, 266, 70);
        c.fillRect(0, uy(194), kW, uy(76), {0, 0, 0, 0.4f});
        break;
    }
    return c;
}

} // namespace AssetGen
