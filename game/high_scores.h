// high_scores.h -- the two high-score tables (normal and mini games), the
// best score of each mode, and the progress that holding them rewards.
#pragma once
#include <cstdint>

struct GameContext;

namespace Game {

// Both tables back to their ten default entries ("Brovak", origin 'E',
// 20000 down to 2000 and 10000 down to 1000).
void resetHighScores(GameContext& ctx);
// Enters a finished game's score in the normal or the mini table, raises the
// mode's best score, checks the table challenges and the mini games, and
// writes "save.bin" when anything changed. Mini scores are ignored in test mode.
void insertHighScore(GameContext& ctx, uint32_t score, bool normal);
// Rebuilds both tables from the defaults and the player's own entries, so
// they carry the current nickname; a best score no entry shows enters too.
void rebuildHighScores(GameContext& ctx);

} // namespace Game
