// text.h -- words on the generated pictures, rendered with the engine's Font
// (the same face the game ships), with gradient, outline and drop shadow.
#pragma once
#include "tools/assetgen/canvas.h"

#include <string>

class Font;

namespace AssetGen {

struct TextStyle {
    int size = 24;
    uint32_t top = 0xffffff;     // 0xRRGGBB; a vertical gradient when bottom differs
    uint32_t bottom = 0xffffff;
    int outline = 0;             // pixels
    uint32_t outlineColour = 0x000000;
    int shadow = 0;              // offset down and right, pixels
    float shadowAlpha = 0.6f;
    bool utf8 = false;           // symbols beyond Latin-1
};

// The pixel size the text will take (outline and shadow included).
void measure(Font& font, const std::string& text, const TextStyle& style, int& w, int& h);

// Draws the text with its top-left at (x, y).
void drawText(Canvas& canvas, Font& font, const std::string& text, const TextStyle& style, int x, int y);

// Draws the text centred on (cx, cy).
void drawTextCentred(Canvas& canvas, Font& font, const std::string& text, const TextStyle& style, int cx, int cy);

// The largest size from style.size down at which the text fits maxWidth.
TextStyle fitWidth(Font& font, const std::string& text, TextStyle style, int maxWidth);

} // namespace AssetGen
