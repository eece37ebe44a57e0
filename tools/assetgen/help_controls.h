// help_controls.h -- the controls drawn into the help screen's background:
// key caps with pictograms, so that they read in every language.
#pragma once
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/theme.h"

class Font;

namespace AssetGen {

// Draws the twelve keys and what they do into the top-left w x h of the canvas.
void drawHelpControls(Canvas& c, const Theme& t, Font& font, float w, float h);

} // namespace AssetGen
