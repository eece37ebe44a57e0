// The high-score tables: where a score enters, the best scores, the progress
// the tables reward, and the rebuild after a load.
#include "game/high_scores.h"
#include "game/save_file.h"
#include "game_fixture.h"

#include <cstring>

namespace {

// Each test starts from a reset save with the nickname "Ada", so every entry the player makes
// carries that name and is marked by origin 'U' in its table.
class HighScores : public GameTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.nickname, "Ada");
    }

    // Where the player's entry of score sits in the table, or -1.
    static int positionOf(const HighScoreEntry* table, uint32_t score)
    {
        // Only the ten places are scanned; with two player entries of the same score, the upper
        // one is returned.
        for (int i = 0; i < 10; ++i)
            if (table[i].origin == 'U' && table[i].score == score)
                return i;
        return -1;
    }
    // Features and challenges are numbered from 1, so the flag index is the value minus one.
    uint8_t featureFlag(Feature f) const { return ctx->statistics.featureFlags[valueOf(f) - 1]; }
    uint8_t challengeFlag(Challenge c) const { return ctx->statistics.challengeFlags[valueOf(c) - 1]; }
    // Counts the player's entries in both tables, so twenty means every place of both is the
    // player's.
    int playerEntries() const
    {
        int n = 0;
        for (int i = 0; i < 10; ++i)
            n += (ctx->normalScores[i].origin == 'U') + (ctx->miniScores[i].origin == 'U');
        return n;
    }
};

TEST_F(HighScores, ScoresEnterBelowEqualEntriesAndRaiseTheBest)
{
    struct Case {
        uint32_t score;
        bool normal;
        int position;   // -1: does not enter
    } cases[] = {
        {20000, true, 1}, {20001, true, 0}, {2000, true, -1}, {2001, true, 9},
        {1000, false, -1}, {10000, false, 1}, {0xFFFFFFF0u, false, 0},
    };
    for (const Case& c : cases) {
        Game::resetSave(*ctx);
        std::strcpy(ctx->gameState.nickname, "Ada");
        Game::insertHighScore(*ctx, c.score, c.normal);
        const HighScoreEntry* table = c.normal ? ctx->normalScores : ctx->miniScores;
        EXPECT_EQ(positionOf(table, c.score), c.position) << c.score;
        // The best score rises even when the score enters no table, as with 2000 here.
        EXPECT_EQ(c.normal ? ctx->gameState.bestNormal : ctx->gameState.bestMini, c.score) << c.score;
        if (c.position >= 0) {
            EXPECT_STREQ(table[c.position].name, "Ada");
            // The last entry dropped out; the others moved down one place.
            EXPECT_EQ(table[9].score, c.position == 9 ? c.score : c.normal ? 4000u : 2000u) << c.score;
        }
    }
}

TEST_F(HighScores, ChangeIsSavedAtOnce)
{
    // 1500 is below the normal table's last entry, yet the save is still written, and a fresh
    // context loading it sees the new best.
    Game::insertHighScore(*ctx, 1500, true);   // raises only the best score
    ASSERT_TRUE(TempDir::exists(Game::saveFilePath()));
    std::string loaded;
    auto other = std::make_unique<GameContext>();
    Game::loadSave(*other, loaded);
    EXPECT_EQ(other->gameState.bestNormal, 1500u);
}

TEST_F(HighScores, TablesRewardMiniGamesTopPlacesAndAllTwenty)
{
    Game::insertHighScore(*ctx, 30000, true);
    EXPECT_EQ(featureFlag(Feature::Mini), 0);
    Game::insertHighScore(*ctx, 3000, false);   // the second entry anywhere
    EXPECT_EQ(featureFlag(Feature::Mini), 1);
    EXPECT_EQ(challengeFlag(Challenge::TopOfBothTables), 0);
    Game::insertHighScore(*ctx, 15000, false);
    EXPECT_EQ(challengeFlag(Challenge::TopOfBothTables), 1);
    EXPECT_EQ(featureFlag(Feature::Challenges), 1);

    // The loop is capped at twenty rounds so a table that never fills still ends the test.
    for (uint32_t i = 0; playerEntries() < 20 && i < 20; ++i) {
        EXPECT_EQ(challengeFlag(Challenge::AllHighScores), 0);
        Game::insertHighScore(*ctx, 40000 + i, true);
        Game::insertHighScore(*ctx, 40000 + i, false);
    }
    EXPECT_EQ(playerEntries(), 20);
    EXPECT_EQ(challengeFlag(Challenge::AllHighScores), 1);
}

TEST_F(HighScores, TestModeRewardsNothingAndKeepsNoMiniScore)
{
    ctx->testMode = true;
    Game::insertHighScore(*ctx, 30000, true);
    // The two equal scores both enter, and positionOf reports the upper one.
    Game::insertHighScore(*ctx, 30000, true);
    Game::insertHighScore(*ctx, 30000, false);
    EXPECT_EQ(positionOf(ctx->normalScores, 30000), 0);
    EXPECT_EQ(positionOf(ctx->miniScores, 30000), -1);
    EXPECT_EQ(ctx->gameState.bestMini, 0u);
    EXPECT_EQ(featureFlag(Feature::Mini), 0);
    EXPECT_EQ(challengeFlag(Challenge::TopOfBothTables), 0);
}

TEST_F(HighScores, RebuildRenamesThePlayerAndBringsBackALostBestScore)
{
    Game::insertHighScore(*ctx, 12000, true);
    Game::insertHighScore(*ctx, 9500, false);
    // Only the name is changed; the entry keeps origin 'U', which is what the rebuild uses to
    // rename it to the current nickname, while default entries such as "Brovak" stay as they are.
    std::strcpy(ctx->normalScores[5].name, "Someone else");
    std::strcpy(ctx->gameState.nickname, "Bea");
    Game::rebuildHighScores(*ctx);
    EXPECT_EQ(positionOf(ctx->normalScores, 12000), 5);
    EXPECT_STREQ(ctx->normalScores[5].name, "Bea");
    EXPECT_STREQ(ctx->miniScores[1].name, "Bea");
    EXPECT_STREQ(ctx->normalScores[0].name, "Brovak");

    // Entries lost, best score kept: it comes back as the player's entry.
    Game::resetHighScores(*ctx);
    ctx->gameState.bestNormal = 25000;
    ctx->gameState.bestMini = 0;       // a best of 0 enters nothing
    Game::rebuildHighScores(*ctx);
    EXPECT_EQ(positionOf(ctx->normalScores, 25000), 0);
    EXPECT_EQ(playerEntries(), 1);

    // In test mode the player's mini entries drop out, the normal ones stay.
    Game::insertHighScore(*ctx, 9500, false);
    // Test mode set after the mini entry was made shows that the rebuild itself removes the
    // player's mini entries.
    ctx->testMode = true;
    Game::rebuildHighScores(*ctx);
    EXPECT_EQ(positionOf(ctx->normalScores, 25000), 0);
    EXPECT_EQ(positionOf(ctx->miniScores, 9500), -1);
}

} // namespace
