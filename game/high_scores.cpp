// high_scores.cpp -- entering scores in the tables, and rebuilding the tables
// after a load so the player's entries carry the current nickname.
#include "game/high_scores.h"

#include "game/context.h"
#include "game/progress.h"
#include "game/save_file.h"

#include <cstring>

namespace Game {
namespace {

constexpr char kDefaultName[] = "Brovak";

int playerEntries(const HighScoreEntry* table)
{
    int n = 0;
    for (int i = 0; i < 10; ++i)
        n += table[i].origin == 'U';
    return n;
}

} // namespace

void resetHighScores(GameContext& ctx)
{
    for (int i = 0; i < 10; ++i) {
        HighScoreEntry& normal = ctx.normalScores[i];
        HighScoreEntry& mini = ctx.miniScores[i];
        normal = HighScoreEntry{};
        mini = HighScoreEntry{};
        // sizeof kDefaultName also counts the terminating null, so it is copied too; the rest of
        // the name stays zero from the reset above.
        std::memcpy(normal.name, kDefaultName, sizeof kDefaultName);
        std::memcpy(mini.name, kDefaultName, sizeof kDefaultName);
        normal.origin = mini.origin = 'E';
        normal.score = 20000 - 2000 * uint32_t(i);
        mini.score = 10000 - 1000 * uint32_t(i);
    }
}

void insertHighScore(GameContext& ctx, uint32_t score, bool normal)
{
    // A test-mode mini game leaves no trace; a normal game counts as usual.
    if (!normal && ctx.testMode)
        return;
    HighScoreEntry* table = normal ? ctx.normalScores : ctx.miniScores;
    uint32_t& best = normal ? ctx.gameState.bestNormal : ctx.gameState.bestMini;
    bool changed = false;
    // The best score rises even when the score is too low to enter the table.
    if (score > best) {
        best = score;
        changed = true;
    }

    // An equal score goes below the entry it ties with.
    for (int i = 0; i < 10; ++i) {
        if (table[i].score >= score)
            continue;
        // Shifting from the bottom up drops the tenth entry. For example, 15000 in the default
        // normal table passes 20000, 18000 and 16000, enters at index 3, and 2000 falls off. A
        // score below all ten enters nothing.
        for (int j = 9; j > i; --j)
            table[j] = table[j - 1];
        HighScoreEntry& entry = table[i];
        entry = HighScoreEntry{};
        std::memcpy(entry.name, ctx.gameState.nickname, sizeof entry.name);
        // The terminator is forced, so a nickname that fills the field loses its last character.
        entry.name[sizeof entry.name - 1] = '\0';
        entry.origin = 'U';
        entry.score = score;
        changed = true;
        break;
    }

    // In test mode only the tables and the best score change; no challenge or unlock follows.
    if (!ctx.testMode) {
        if (ctx.normalScores[0].origin == 'U' && ctx.miniScores[0].origin == 'U')
            completeChallenge(ctx, Challenge::TopOfBothTables);
        const int mine = playerEntries(ctx.normalScores) + playerEntries(ctx.miniScores);
        if (mine == 20)
            completeChallenge(ctx, Challenge::AllHighScores);
        if (mine >= 2)
            unlockFeature(ctx, Feature::Mini);
    }

    // A score that neither beats the best nor enters the table writes nothing.
    if (changed)
        writeSave(ctx);
}

void rebuildHighScores(GameContext& ctx)
{
    HighScoreEntry normal[10];
    HighScoreEntry mini[10];
    // The copies are needed because resetHighScores overwrites both tables. Each 'U' entry is then
    // inserted again under the current nickname, and the 'E' entries come back as defaults.
    std::memcpy(normal, ctx.normalScores, sizeof normal);
    std::memcpy(mini, ctx.miniScores, sizeof mini);
    resetHighScores(ctx);

    bool normalBestShown = false;
    bool miniBestShown = false;
    for (int i = 0; i < 10; ++i) {
        if (normal[i].origin == 'U') {
            // Each insertion also runs the challenge checks and may write the save. In test mode,
            // mini entries are skipped and so are lost.
            insertHighScore(ctx, normal[i].score, true);
            normalBestShown |= normal[i].score == ctx.gameState.bestNormal;
        }
        if (mini[i].origin == 'U') {
            insertHighScore(ctx, mini[i].score, false);
            miniBestShown |= mini[i].score == ctx.gameState.bestMini;
        }
    }
    if (!normalBestShown)
        insertHighScore(ctx, ctx.gameState.bestNormal, true);
    if (!miniBestShown)
        insertHighScore(ctx, ctx.gameState.bestMini, false);
}

} // namespace Game
