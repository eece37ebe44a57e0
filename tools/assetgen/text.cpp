// text.cpp -- rendering words into a canvas through the engine's Font.
#include "tools/assetgen/text.h"

#include "engine/graphics/font.h"
#include "engine/graphics/image.h"

namespace AssetGen {

namespace {

// Clears any outline left from an earlier call; callers set the outline they want afterwards.
void applyStyle(Font& font, const TextStyle& style)
{
    font.setUtf8(style.utf8);
    font.setSize(style.size);
    font.setOutline(0, 0, false);
    font.setGradient(style.top, style.bottom);
}

} // namespace

// Measures with the outline applied, then widens and heightens by the shadow offset, since the
// shadow copy sticks out down and right.
void measure(Font& font, const std::string& text, const TextStyle& style, int& w, int& h)
{
    applyStyle(font, style);
    font.setOutline(style.outline, style.outlineColour, false);
    font.measureText(text.c_str(), &w, &h);
    w += style.shadow;
    h += style.shadow;
}

void drawText(Canvas& canvas, Font& font, const std::string& text, const TextStyle& style, int x, int y)
{
    Image image;
    // The shadow is drawn first, black with a black outline and offset, so the coloured text drawn
    // next lands on top of it.
    if (style.shadow > 0) {
        applyStyle(font, style);
        font.setColor(0x000000);
        font.setOutline(style.outline, 0x000000, false);
        font.renderText(text.c_str(), &image);
        canvas.drawImage(image, x + style.shadow, y + style.shadow, style.shadowAlpha);
    }
    // Style is reapplied because the shadow pass changed the colour and outline.
    applyStyle(font, style);
    font.setOutline(style.outline, style.outlineColour, false);
    font.renderText(text.c_str(), &image);
    canvas.drawImage(image, x, y);
}

void drawTextCentred(Canvas& canvas, Font& font, const std::string& text, const TextStyle& style, int cx, int cy)
{
    int w = 0, h = 0;
    measure(font, text, style, w, h);
    // Centres the measured box, shadow included, so the letters themselves sit up and left of (cx,
    // cy) by half the shadow.
    drawText(canvas, font, text, style, cx - w / 2, cy - h / 2);
}

TextStyle fitWidth(Font& font, const std::string& text, TextStyle style, int maxWidth)
{
    int w = 0, h = 0;
    // Shrinks one point at a time and stops at the first size that fits; when nothing above 6
    // fits, size 6 is returned.
    for (; style.size > 6; --style.size) {
        measure(font, text, style, w, h);
        if (w <= maxWidth) break;
    }
    return style;
}

} // namespace AssetGen
