// help_controls.cpp -- two columns of key caps (A Z E R T Y, Enter, Backspace
// and the arrows), each followed by a pictogram of its action.
#include "tools/assetgen/help_controls.h"

#include "tools/assetgen/sprites.h"
#include "tools/assetgen/text.h"

#include <string>

namespace AssetGen {

namespace {

// UTF-8 spellings of the symbols on the caps and pictograms.
const char* const kLeft = "\xe2\x86\x90";
const char* const kUp = "\xe2\x86\x91";
const char* const kRight = "\xe2\x86\x92";
const char* const kDown = "\xe2\x86\x93";
const char* const kEnter = "\xe2\x86\xb5";
const char* const kErase = "\xe2\x8c\xab";
const char* const kTurnLeft = "\xe2\x86\xba";
const char* const kTurnRight = "\xe2\x86\xbb";
const char* const kNote = "\xe2\x99\xaa";
const char* const kNotes = "\xe2\x99\xab";
const char* const kFrost = "\xe2\x9d\x84";
const char* const kCheck = "\xe2\x9c\x94";
const char* const kBack = "\xe2\x86\xa9";

// Draws a shadow 3 pixels below, the cap body, and a lighter face inset so the bottom lip is
// thicker than the sides. The label is sized to 55% of the cap height, shrunk to fit w - 8, and
// centred 2 pixels above the middle.
void keyCap(Canvas& c, Font& font, const std::string& label, float x, float y, float w, float h)
{
    c.roundedRect(x, y + 3, w, h, 8, {0, 0, 0, 0.6f});
    c.roundedRect(x, y, w, h, 8, rgb(0xd8dce6));
    c.roundedRect(x + 3, y + 2, w - 6, h - 8, 6, rgb(0xf4f6fa));
    TextStyle style;
    style.size = int(h * 0.55f);
    style.top = style.bottom = 0x20242e;
    style.utf8 = true;
    drawTextCentred(c, font, label, fitWidth(font, label, style, int(w - 8)), int(x + w / 2), int(y + h / 2 - 2));
}

// The text is handed to drawText at (x, y) with a 2-pixel shadow and a 1-pixel dark outline.
void symbol(Canvas& c, Font& font, const std::string& text, float x, float y, int size)
{
    TextStyle style;
    style.size = size;
    style.utf8 = true;
    style.shadow = 2;
    style.outline = 1;
    style.outlineColour = 0x101018;
    drawText(c, font, text, style, int(x), int(y));
}

} // namespace

void drawHelpControls(Canvas& c, const Theme& t, Font& font, float w, float h)
{
    // Lays out six equal rows, with caps taking 78% of a row and glyphs 62%. For example, the help
    // backdrop's w 1024 and h ≈ 338.8 give row ≈ 56.5, cap ≈ 44, glyph 35 and colW 512.
    const float row = h / 6, cap = row * 0.78f, colW = w / 2;
    const int glyph = int(row * 0.62f);
    c.roundedRect(8, 6, w - 16, h - 8, 14, {0, 0, 0, 0.35f});
    for (int i = 0; i < 6; ++i) {
        // Centres the cap in its row below an 8-pixel top margin, then raises it 4 pixels.
        const float y = 8 + row * i + (row - cap) / 2 - 4;
        // gx leaves room for two caps plus a gap before the pictogram; with cap 44 it is about
        // 152.
        const float x = 40, gx = x + 2 * cap + 24;
        switch (i) {
        case 0:
            keyCap(c, font, "A", x, y, cap, cap);
            symbol(c, font, std::string(kNote) + "/" + kNotes + " " + kTurnRight, gx, y, glyph);
            break;
        case 1:
            keyCap(c, font, "Z", x, y, cap, cap);
            symbol(c, font, std::string(kNote) + " " + kNotes, gx, y, glyph);
            break;
        case 2:
            keyCap(c, font, "E", x, y, cap, cap);
            keyCap(c, font, "R", x + cap + 8, y, cap, cap);
            symbol(c, font, std::string(kTurnLeft) + " " + kTurnRight, gx, y, glyph);
            // A piece drawn at a third of the cap size, placed three glyph widths right of the
            // symbol.
            drawPiece(c, t, 0, 6, int(gx + glyph * 3), int(y + 6), int(cap / 3), 0);
            break;
        case 3:
            keyCap(c, font, "T", x, y, cap, cap);
            keyCap(c, font, "Y", x + cap + 8, y, cap, cap);
            // Three bevel cells 0.65 cap wide at 0.7 cap spacing, coloured from the theme's piece
            // colours.
            for (int s = 0; s < 3; ++s) c.bevelCell(int(gx + s * (cap * 0.7f)), int(y + cap * 0.15f), int(cap * 0.65f), pieceColour(t, s, 2));
            break;
        case 4:
            // The double-width cap spans exactly two single caps and the 8-pixel gap between them.
            keyCap(c, font, kEnter, x, y, cap * 2 + 8, cap);
            c.fillRect(gx + 4, y + 4, cap * 0.22f, cap * 0.75f, rgb(0xffffff));
            c.fillRect(gx + 4 + cap * 0.4f, y + 4, cap * 0.22f, cap * 0.75f, rgb(0xffffff));
            break;
        default:
            keyCap(c, font, kErase, x, y, cap * 2 + 8, cap);
            symbol(c, font, kFrost, gx, y, glyph);
            break;
        }
        // Right column: the arrows.
        const float rx = colW + 40, rgx = rx + 2 * cap + 24;
        // rx repeats the left column's 40-pixel indent from the midpoint; row 5 has no
        // right-column entry.
        switch (i) {
        case 0:
            keyCap(c, font, kLeft, rx, y, cap, cap);
            keyCap(c, font, kRight, rx + cap + 8, y, cap, cap);
            symbol(c, font, std::string(kLeft) + " " + kRight, rgx, y, glyph);
            break;
        case 1:
            keyCap(c, font, kDown, rx, y, cap, cap);
            symbol(c, font, kDown, rgx, y, glyph);
            break;
        case 2:
            keyCap(c, font, kUp, rx, y, cap, cap);
            symbol(c, font, std::string(kDown) + kDown, rgx, y, glyph);
            // A bar at the cap's bottom edge under the symbol, 1.4 glyphs wide and 4 pixels high.
            c.fillRect(rgx, y + cap, glyph * 1.4f, 4, rgb(0xffffff));
            break;
        case 3:  // in the menus, R confirms...
            keyCap(c, font, "R", rx, y, cap, cap);
            symbol(c, font, kCheck, rgx, y, glyph);
            break;
        case 4:  // ...and E goes back
            keyCap(c, font, "E", rx, y, cap, cap);
            symbol(c, font, kBack, rgx, y, glyph);
            break;
        default:
            break;
        }
    }
}

} // namespace AssetGen
