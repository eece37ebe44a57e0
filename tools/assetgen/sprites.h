// sprites.h -- the theme's small pictures: the frame tile, the icon atlas,
// the running characters, the audio icons and the theme preview.
#pragma once
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/theme.h"

class Font;

namespace AssetGen {

// "border50x50": 60 x 60, a 5-pixel translucent frame around a clear 50 x 50 hole.
Canvas makeBorder(const Theme& t);

// "icons": 256 x 256 opaque atlas: twelve challenge medallions (3 x 4 of 50),
// four feature icons from x 150, and the 24-pixel piece cells of three colour sets.
Canvas makeIcons(const Theme& t, Font& font);

// "animCharac": 200 x 250, ten runners facing left, two frames each.
Canvas makeRunners(const Theme& t);

// "audioIcons": 64 x 64, music on/off above, sounds on/off below.
Canvas makeAudioIcons();

// "themesPreviews-win32": 128 x 128 miniature of the theme.
Canvas makePreview(const Theme& t);

// Shapes shared with the backgrounds.
void drawStar(Canvas& c, float cx, float cy, float outer, float inner, const Rgba& colour);
void drawPiece(Canvas& c, const Theme& t, int set, int kind, int x, int y, int cell, int rotation);

} // namespace AssetGen
