// screen_pages.h -- the text pictures that the entry screens render once:
// the save line, the score-203 text, the high-score tables, the two
// statistics pages, the version lines and the language names.
#pragma once

struct GameContext;
class Texture;

namespace Game {

// The drawing's own text picture (the score-203 text, the running time).
Texture& pageTexture();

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
