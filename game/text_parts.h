// text_parts.h -- the parts of each text picture that hold its texts, as the
// text canvas that made the picture found them, and the drawing of a text
// picture in those parts alone: the same pixels for far less rasterising.
#pragma once
#include "game/draw.h"

#include <cstdint>
#include <vector>

class Texture;

namespace Game {

// Keeps the parts (pixels of the picture, not overlapping) of the picture
// the texture holds now; a later picture in the texture has none until told.
void setTextParts(const Texture& texture, std::vector<PixelRect> parts);
// The parts kept for the picture the texture holds now; null when none are.
const std::vector<PixelRect>* textParts(const Texture& texture);
// Whether drawText keeps the pictures to their parts (from the start) or
// draws them whole, to set the two drawings side by side.
void useTextParts(bool use);

// drawTextureAt for a picture of texts: in its parts alone (drawPageParts)
// when they are known, else whole.
void drawText(uint16_t layer, Texture* texture, int32_t x, int32_t y, uint32_t w, uint32_t h);

} // namespace Game
