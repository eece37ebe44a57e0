// screen_pages.h -- the text pictures that the entry screens render once:
// the save line, the score-203 text, the high-score tables, the two
// statistics pages, the version lines and the language names.
#pragma once
#include "game/draw.h"

#include <vector>

struct GameContext;
class Texture;

namespace Game {

// The drawing's own text picture (the score-203 text, the running time).
Texture& pageTexture();
// The parts of the page last rendered into the screen-text slot (the
// high-score tables or a statistics page) that hold its texts, in pixels of
// the page: set with the page, drawn with drawPageParts.
std::vector<PixelRect>& pageParts();

void renderSaveLine(GameContext& ctx);
void renderScore203(GameContext& ctx);
void renderHighScores(GameContext& ctx);
// The running-time line into the own picture.
void renderRunningTime(GameContext& ctx);
void renderGeneralStats(GameContext& ctx);
void renderLastGameStats(GameContext& ctx);
void renderVersionLines(GameContext& ctx);
void renderLanguageNames(GameContext& ctx);

} // namespace Game
