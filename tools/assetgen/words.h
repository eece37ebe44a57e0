// words.h -- the theme pictures that carry words: the five play popups and
// the game-over title. Their words read the same in French and English.
#pragma once
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/theme.h"

class Font;

namespace AssetGen {

// Popup n (1..5): "e01" 256 x 64 for a random start, "e02".."e05" 128 x 32 for
// speed-up, combo, four rows and an emptied board.
Canvas makePopup(const Theme& t, int n, Font& font);

// "gameoverText": 256 x 64.
Canvas makeGameOverText(const Theme& t, Font& font);

} // namespace AssetGen
