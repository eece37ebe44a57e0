// sprites.cpp -- frame tile, icon atlas, runners, audio icons and previews.
#include "tools/assetgen/sprites.h"

#include "tools/assetgen/text.h"

#include <cmath>
#include <string>

namespace AssetGen {

namespace {

constexpr float kPi = 3.14159265f;

// Cells of the seven pieces in their spawn orientation, as (column, row).
const int kPieceCells[7][4][2] = {
    {{0, 0}, {1, 0}, {2, 0}, {3, 0}},  // I
    {{0, 0}, {0, 1}, {1, 1}, {2, 1}},  // J
    {{2, 0}, {0, 1}, {1, 1}, {2, 1}},  // L
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}},  // O
    {{1, 0}, {2, 0}, {0, 1}, {1, 1}},  // S
    {{1, 0}, {0, 1}, {1, 1}, {2, 1}},  // T
    {{0, 0}, {1, 0}, {1, 1}, {2, 1}},  // Z
};

// Opaque white unless an alpha is given.
Rgba white(float a = 1.0f) { return {1, 1, 1, a}; }

// A speaker facing right, its box at (x, y) in a 32-pixel cell.
void speaker(Canvas& c, float x, float y, const Rgba& colour)
{
    c.fillRect(x + 4, y + 12, 7, 8, colour);
    // The cone runs from a point at x+8 out to a vertical edge at x+17 spanning y+6..y+26, over
    // the box.
    c.triangle(x + 8, y + 16, x + 17, y + 6, x + 17, y + 26, colour);
    c.fillRect(x + 10, y + 11, 7, 10, colour);
}

void note(Canvas& c, float x, float y, const Rgba& colour)
{
    // Two note heads with stems rising from their right sides and a thick beam joining the stem
    // tops.
    c.disc(x + 10, y + 23, 4.5f, colour);
    c.disc(x + 22, y + 20, 4.5f, colour);
    c.line(x + 14, y + 23, x + 14, y + 7, 2.5f, colour);
    c.line(x + 26, y + 20, x + 26, y + 4, 2.5f, colour);
    c.line(x + 14, y + 7, x + 26, y + 4, 4.0f, colour);
}

void cross(Canvas& c, float x, float y, float size, const Rgba& colour)
{
    // Two strokes corner to corner across a size-by-size square.
    c.line(x, y, x + size, y + size, 3.5f, colour);
    c.line(x + size, y, x, y + size, 3.5f, colour);
}

// Arc of a ring between two angles (radians, 0 = right, growing clockwise).
void arc(Canvas& c, float cx, float cy, float radius, float thickness, float from, float to, const Rgba& colour)
{
    // Approximates the arc with 24 straight segments; -0.9..0.9 radians gives segments of 0.075
    // radians each.
    const int steps = 24;
    for (int i = 0; i < steps; ++i) {
        const float a0 = from + (to - from) * float(i) / steps, a1 = from + (to - from) * float(i + 1) / steps;
        c.line(cx + radius * std::cos(a0), cy + radius * std::sin(a0), cx + radius * std::cos(a1),
               cy + radius * std::sin(a1), thickness, colour);
    }
}

void medallion(Canvas& c, int x, int y, const Rgba& colour)
{
    // Layers a dark 50-pixel square, a darker rounded rim and the coloured face, then a highlight
    // that fades to transparent.
    c.fillRect(float(x), float(y), 50, 50, darker(colour, 0.8f));
    c.roundedRect(x + 2.0f, y + 2.0f, 46, 46, 9, darker(colour, 0.5f));
    c.roundedRect(x + 4.0f, y + 4.0f, 42, 42, 7, colour);
    c.verticalGradient(x + 6.0f, y + 5.0f, 38, 18, lighter(colour, 0.35f), {colour.r, colour.g, colour.b, 0.0f});
}

// A runner's shared limbs: two legs and two arms in frame 0 (stride) or 1 (passing).
void limbs(Canvas& c, float x, float y, int frame, const Rgba& colour, float hipY, float shoulderY)
{
    const Rgba dark = darker(colour, 0.55f);
    if (frame == 0) {
        c.line(x + 24, y + hipY, x + 13, y + 46, 4, dark);
        c.line(x + 27, y + hipY, x + 36, y + 45, 4, dark);
        c.line(x + 18, y + shoulderY, x + 9, y + shoulderY + 7, 3.5f, dark);
        c.line(x + 32, y + shoulderY, x + 40, y + shoulderY - 5, 3.5f, dark);
    } else {
        c.line(x + 24, y + hipY, x + 21, y + 46, 4, dark);
        c.line(x + 27, y + hipY, x + 29, y + 44, 4, dark);
        c.line(x + 18, y + shoulderY, x + 14, y + shoulderY + 9, 3.5f, dark);
        c.line(x + 32, y + shoulderY, x + 35, y + shoulderY + 8, 3.5f, dark);
    }
}

void eye(Canvas& c, float x, float y)
{
    c.disc(x, y, 4.2f, white());
    c.disc(x - 1.6f, y + 0.3f, 2.1f, {0.05f, 0.05f, 0.1f, 1});
}

// Runner 0: a T-shaped piece on legs, in gold: the one worth catching.
void tRunner(Canvas& c, int x, int y, int frame)
{
    // Frame 1 lifts the whole body one pixel, limbs included, so the two frames bob when
    // alternated.
    const float bob = frame == 1 ? -1.0f : 0.0f;
    limbs(c, float(x), float(y) + bob, frame, rgb(0xd9a520), 30, 20);
    const Rgba gold = rgb(0xf2c230);
    // Three 12-pixel cells form the bar of the T, and the stem cell at x+19 sits under the middle
    // one (7 + 12).
    for (int i = 0; i < 3; ++i) c.bevelCell(x + 7 + 12 * i, int(float(y) + 8 + bob), 12, gold);
    c.bevelCell(x + 19, int(float(y) + 20 + bob), 12, gold);
    eye(c, x + 12.0f, y + 14.0f + bob);
}

// Runners 1..9: round bodies in the theme's colours with a different hat each.
void blobRunner(Canvas& c, int x, int y, int frame, const Rgba& colour, int hat)
{
    const float bob = frame == 1 ? -1.5f : 0.0f;
    const float fx = float(x), fy = float(y) + bob;
    limbs(c, fx, fy, frame, colour, 34, 24);
    c.roundedRect(fx + 13, fy + 12, 24, 24, 11, darker(colour, 0.45f));
    c.roundedRect(fx + 14, fy + 13, 22, 22, 10, colour);
    c.disc(fx + 21, fy + 18, 4, lighter(colour, 0.4f));
    eye(c, fx + 19, fy + 21);
    const Rgba hatColour = darker(colour, 0.5f);
    // Runners 1..9 pass their own index, so hats cycle 1, 2, 3, 0, 1, 2, 3, 0, 1.
    switch (hat % 4) {
    case 0:  // cap with a peak towards the front (left)
        c.roundedRect(fx + 15, fy + 8, 20, 7, 3, hatColour);
        c.fillRect(fx + 8, fy + 12, 10, 3, hatColour);
        break;
    case 1:  // antenna
        c.line(fx + 26, fy + 12, fx + 30, fy + 3, 2, hatColour);
        c.disc(fx + 30, fy + 3, 3, rgb(0xffe066));
        break;
    case 2:  // bow
        c.triangle(fx + 26, fy + 11, fx + 20, fy + 6, fx + 20, fy + 15, rgb(0xff5a8a));
        c.triangle(fx + 26, fy + 11, fx + 32, fy + 6, fx + 32, fy + 15, rgb(0xff5a8a));
        break;
    default:  // headband
        c.fillRect(fx + 14, fy + 15, 22, 3, rgb(0xffffff, 0.85f));
        break;
    }
}

} // namespace

void drawStar(Canvas& c, float cx, float cy, float outer, float inner, const Rgba& colour)
{
    for (int i = 0; i < 5; ++i) {
        // Points are 72 degrees apart starting at -π/2; each tip's triangle reaches inner vertices
        // 36 degrees to either side.
        const float a = -kPi / 2 + float(i) * 2 * kPi / 5;
        const float l = a - kPi / 5, r = a + kPi / 5;
        c.triangle(cx + outer * std::cos(a), cy + outer * std::sin(a), cx + inner * std::cos(l),
                   cy + inner * std::sin(l), cx + inner * std::cos(r), cy + inner * std::sin(r), colour);
        // Centre triangles fill the core; the 1.02 scale pushes them slightly past the inner
        // vertices so they overlap the point triangles.
        c.triangle(cx, cy, cx + inner * std::cos(l) * 1.02f, cy + inner * std::sin(l) * 1.02f,
                   cx + inner * std::cos(r) * 1.02f, cy + inner * std::sin(r) * 1.02f, colour);
    }
}

void drawPiece(Canvas& c, const Theme& t, int set, int kind, int x, int y, int cell, int rotation)
{
    for (const auto& p : kPieceCells[kind - 1]) {
        int col = p[0], row = p[1];
        for (int r = 0; r < rotation % 4; ++r) {  // quarter turns clockwise
            const int keep = col;
            col = 3 - row;
            row = keep;
        }
        c.bevelCell(x + col * cell, y + row * cell, cell, pieceColour(t, set, kind));
    }
}

Canvas makeBorder(const Theme& t)
{
    // A 5-pixel frame around a 50 by 50 hole, in the theme accent at alpha 0.72.
    Canvas c(60, 60);
    const Rgba frame{t.accent.r, t.accent.g, t.accent.b, 0.72f};
    c.fillRect(0, 0, 60, 5, frame);
    c.fillRect(0, 55, 60, 5, frame);
    c.fillRect(0, 5, 5, 50, frame);
    c.fillRect(55, 5, 5, 50, frame);
    // A lighter line along the outer edge and a dark one along the hole.
    const Rgba light = lighter(frame, 0.5f), dark{0, 0, 0, 0.35f};
    // The light lines run only along the top and left outer edges; the dark ones are inset at 4
    // and 55 to outline the hole.
    c.fillRect(0, 0, 60, 1, light);
    c.fillRect(0, 0, 1, 60, light);
    c.fillRect(4, 4, 52, 1, dark);
    c.fillRect(4, 4, 1, 52, dark);
    c.fillRect(55, 4, 1, 52, dark);
    c.fillRect(4, 55, 52, 1, dark);
    return c;
}

Canvas makeIcons(const Theme& t, Font& font)
{
    // Challenges fill columns 0..149 in rows of 50 pixels, features sit at x 150..249 for y 0..99,
    // and piece cells start at y 100.
    Canvas c(256, 256);
    c.clearTo(darker(t.skyTop, 0.5f));
    // Challenges 1..12: medallions with a short sign that reads in any language.
    const char* signs[12] = {"\xd7" "5", "200K", "10h", "mini", "\xd7" "3", "4", "#1", "5000", "RIP", "4+4", "20", "\xbd"};
    for (int n = 1; n <= 12; ++n) {
        // Three medallions per row: n = 7 lands at (0, 100) and n = 12 at (100, 150).
        const int x = 50 * ((n - 1) % 3), y = 50 * ((n - 1) / 3);
        // Colours cycle through the seven piece kinds of set 0.
        const Rgba colour = pieceColour(t, 0, 1 + (n - 1) % 7);
        medallion(c, x, y, darker(colour, 0.15f));
        if (n == 6) {  // four cleared rows
            for (int r = 0; r < 4; ++r) c.fillRect(x + 11.0f, y + 11.0f + 7.5f * r, 28, 5, white(0.95f));
            continue;
        }
        TextStyle style;
        style.size = 26;
        style.outline = 2;
        style.outlineColour = 0x202020;
        // The sign is limited to 44 pixels by fitWidth, inside the 50-pixel medallion.
        style = fitWidth(font, signs[n - 1], style, 44);
        drawTextCentred(c, font, signs[n - 1], style, x + 25, y + 26);
    }
    // Features: challenges (star), statistics (bars), mini games (a small
    // board), themes (colour swatches).
    medallion(c, 150, 0, t.accent);
    drawStar(c, 175, 26, 17, 7, white());
    medallion(c, 200, 0, t.glow);
    const float bars[4] = {12, 22, 16, 30};
    // Bars share a baseline at y = 40, with heights 12, 22, 16 and 30.
    for (int i = 0; i < 4; ++i) c.fillRect(210.0f + 8 * i, 40 - bars[i], 6, bars[i], darker(t.skyTop, 0.2f));
    medallion(c, 150, 50, pieceColour(t, 0, 5));
    c.fillRect(162, 60, 26, 30, darker(t.skyTop, 0.2f));
    // Four cells on the bottom row with one above at x = 175 suggest a small board.
    for (int i = 0; i < 4; ++i) c.bevelCell(163 + 6 * (i % 4), 84, 6, pieceColour(t, 0, 1 + i));
    c.bevelCell(175, 78, 6, pieceColour(t, 0, 6));
    medallion(c, 200, 50, pieceColour(t, 0, 6));
    // A 2 by 2 grid of swatches in piece kinds 1, 3, 5 and 7.
    for (int i = 0; i < 4; ++i) c.disc(213.0f + 12 * (i % 2), 63.0f + 12 * float(i / 2), 5.5f, pieceColour(t, 0, 1 + 2 * i));
    // Piece cells: I J L O on the first row of a band, S T Z on the second.
    for (int s = 0; s < 3; ++s)
        for (int k = 1; k <= 7; ++k)
            c.bevelCell(150 + 24 * ((k - 1) % 4), 100 + 48 * s + (k > 4 ? 24 : 0), 24, pieceColour(t, s, k));
    return c;
}

Canvas makeRunners(const Theme& t)
{
    Canvas c(200, 250);
    for (int who = 0; who < 10; ++who) {
        // Runners 0..4 fill the left half and 5..9 the right, one 50-pixel row each, with frame 1
        // placed 50 pixels right of frame 0.
        const int x = who < 5 ? 0 : 100, y = 50 * (who % 5);
        for (int frame = 0; frame < 2; ++frame) {
            // Other runners take kind 1 + (who - 1) % 7, so runners 8 and 9 reuse the colours of
            // runners 1 and 2.
            if (who == 0) tRunner(c, x + 50 * frame, y, frame);
            else blobRunner(c, x + 50 * frame, y, frame, pieceColour(t, 0, 1 + (who - 1) % 7), who);
        }
    }
    return c;
}

Canvas makeAudioIcons()
{
    // A 2 by 2 grid of 32-pixel cells: music on, music off, sound on, sound off.
    Canvas c(64, 64);
    const Rgba on = rgb(0xf4f4f4), off = rgb(0x9a9a9a), red = rgb(0xe03a3a);
    for (int i = 0; i < 4; ++i) c.roundedRect(32.0f * (i % 2) + 1, 32.0f * float(i / 2) + 1, 30, 30, 6, {0, 0, 0, 0.55f});
    note(c, 1, 1, on);
    note(c, 33, 1, off);
    // Red crosses drawn over the grey icons mark the off states.
    cross(c, 40, 9, 16, red);
    speaker(c, 1, 32, on);
    // Two concentric arcs, of radius 6 and 11, as sound waves beside the speaker.
    arc(c, 17, 48, 6, 2.2f, -0.9f, 0.9f, on);
    arc(c, 17, 48, 11, 2.2f, -0.9f, 0.9f, on);
    speaker(c, 33, 32, off);
    cross(c, 51, 42, 10, red);
    return c;
}

Canvas makePreview(const Theme& t)
{
    Canvas c(128, 128);
    c.verticalGradient(0, 0, 128, 128, t.skyTop, t.skyBottom);
    // Only the Stars motif gets a star; any other theme gets a translucent disc in the glow
    // colour.
    if (t.motif == Motif::Stars) drawStar(c, 98, 26, 12, 5, {t.glow.r, t.glow.g, t.glow.b, 0.7f});
    else c.disc(98, 26, 13, {t.glow.r, t.glow.g, t.glow.b, 0.35f});
    drawPiece(c, t, 0, 6, 16, 30, 14, 0);
    drawPiece(c, t, 0, 1, 12, 104, 14, 0);
    drawPiece(c, t, 0, 4, 70, 76, 14, 0);
    drawPiece(c, t, 0, 7, 40, 76, 14, 1);
    // The 4-pixel accent border is drawn last, so it covers anything at the edges.
    c.fillRect(0, 0, 128, 4, t.accent);
    c.fillRect(0, 124, 128, 4, t.accent);
    c.fillRect(0, 0, 4, 128, t.accent);
    c.fillRect(124, 0, 4, 128, t.accent);
    return c;
}

} // namespace AssetGen
