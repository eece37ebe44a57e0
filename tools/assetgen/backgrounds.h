// backgrounds.h -- the ten full-screen backgrounds of a theme, 1024 x 512
// (stretched over the 480 x 272 screen), with room left where the game draws.
#pragma once
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/theme.h"

#include <string>

class Font;

namespace AssetGen {

enum class Backdrop { Logo, Title, Normal, Mini, Gameover, Scores, Stats, Achiev, Help, Themes };

// Entry names without the "-win32" suffix: "bgLogo", "bgTitle", ...
const char* backdropEntry(Backdrop b);

Canvas makeBackground(const Theme& t, Backdrop b, Font& font);

} // namespace AssetGen
