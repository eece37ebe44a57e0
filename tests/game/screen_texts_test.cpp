// screen_texts_test.cpp -- what the screens write, without a window: the
// menu's save line by language, the language choice of one frame, and the
// challenge panel with hidden challenges and the points total.
#include "game/challenges_screen.h"
#include "game/high_scores.h"
#include "game/screen_draw.h"
#include "game/screen_pages.h"
#include "game_fixture.h"
#include "pack_files.h"

#include "engine/data/pack_reader.h"
#include "engine/graphics/texture.h"

#include <cstring>

using GameTest::GameFixture;

namespace {

// Runs from an empty folder: with no pack to read, Game::text returns the key it was given.
class ScreenTexts : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        here = std::make_unique<GameTest::WorkingDir>(noPacks);  // texts show their keys
    }
    void TearDown() override
    {
        here.reset();
        GameFixture::TearDown();
    }

    TempDir noPacks;
    std::unique_ptr<GameTest::WorkingDir> here;
};

// Without a save id the line is the offline key; with one it shows the 14-digit date (year, month,
// day, hour, minute, second), day first in French and month first in English, seconds left out, so
// "20111018123456" gives 18/10/2011 or 10/18/2011 and 12:34.
TEST_F(ScreenTexts, SaveLineShowsTheDateInTheLanguagesOrder)
{
    GameState& s = ctx->gameState;
    EXPECT_EQ(Game::saveLine(*ctx), "menu.saveOffline");
    s.saveId = 12;
    std::memcpy(s.saveDate, "20111018123456", 14);
    std::strcpy(s.language, "fr");
    EXPECT_EQ(Game::saveLine(*ctx), "menu.saveOnline 18/10/2011 12:34");
    std::strcpy(s.language, "en");
    EXPECT_EQ(Game::saveLine(*ctx), "menu.saveOnline 10/18/2011 12:34");
}

TEST_F(ScreenTexts, LanguageChoiceOfOneFrame)
{
    const struct {
        const char* before;
        GameKey key;  // SoundCycle: no choosing key
        const char* after;
    } cases[] = {
        {"", GameKey::SoundCycle, "fr"}, {"xx", GameKey::SoundCycle, "fr"}, {"en", GameKey::SoundCycle, "en"},
        {"fr", GameKey::Up, "en"},       {"en", GameKey::Up, "fr"},         {"", GameKey::Up, "en"},
        {"fr", GameKey::Down, "en"},     {"en", GameKey::Down, "fr"},       {"de", GameKey::Down, "fr"},
    };
    for (const auto& c : cases) {
        // All three bytes are cleared, so a shorter value copied in ends with a null.
        std::memset(ctx->gameState.language, 0, 3);
        std::memcpy(ctx->gameState.language, c.before, std::strlen(c.before));
        int sel = -1;
        frameWith({c.key}, [&] { sel = Game::chooseLanguage(*ctx); });
        beginFrame(16);
        EXPECT_STREQ(ctx->gameState.language, c.after) << c.before << " key " << valueOf(c.key);
        // chooseLanguage returns 0 for French and 1 for English.
        EXPECT_EQ(sel, std::strcmp(c.after, "fr") == 0 ? 0 : 1);
    }
}

TEST_F(ScreenTexts, ChallengePanelHidesUndoneSecretsButCountsThem)
{
    // Challenge 2 is hidden by "true"; challenge 3's "True" does not hide it, since only the
    // lowercase value counts.
    ctx->achievements = {{"1.pts", "50"}, {"2.pts", "25"}, {"2.hidden", "true"}, {"3.pts", "10"},
                         {"3.hidden", "True"}};
    // Flag index 0 marks challenge 1 done, and index 1 challenge 2: the index is the challenge
    // number minus one.
    ctx->statistics.challengeFlags[0] = 1;

    Game::ChallengePanel p = Game::challengePanel(*ctx, 2);
    EXPECT_EQ(p.title, "??????");
    EXPECT_EQ(p.points, "??");
    EXPECT_EQ(p.description, "chlg.2.desc");
    // The total counts hidden challenges too: 50 done out of 50+25+10 = 85, rising to 75 once
    // challenge 2 is done.
    EXPECT_EQ(p.total, "50/85");

    p = Game::challengePanel(*ctx, 3);
    EXPECT_EQ(p.title, "chlg.3.title") << "only \"true\" hides";
    EXPECT_EQ(p.points, "10");

    ctx->statistics.challengeFlags[1] = 1;
    p = Game::challengePanel(*ctx, 2);
    EXPECT_EQ(p.title, "chlg.2.title");
    EXPECT_EQ(p.points, "25");
    EXPECT_EQ(p.total, "75/85");

    // Challenge 12 has no points entry, so its points line is empty.
    p = Game::challengePanel(*ctx, 12);
    EXPECT_EQ(p.points, "") << "no points listed";
}

TEST_F(ScreenTexts, DefaultHighScoresAreRedToWhiteThePlayersWhite)
{
    PackReader pack;
    std::string font;
    ASSERT_TRUE(pack.open(GameTest::builtPack(0)));
    ASSERT_TRUE(pack.readEntry("font", font));
    ASSERT_TRUE(ctx->font.load(font, true));
    Game::resetHighScores(*ctx);
    // Origin 'U' makes row 0 the player's own entry, which is drawn in white.
    ctx->normalScores[0].origin = 'U';
    std::strcpy(ctx->normalScores[0].name, "Me");
    Game::renderHighScores(*ctx);

    const Texture& t = ctx->textures[valueOf(TextureSlot::ScratchText)];
    ASSERT_EQ(t.width(), 1024);
    // Pixels of the name column of row i whose red clearly exceeds green.
    auto reddish = [&](int row, int& inked) {
        int red = 0;
        inked = 0;
        for (int y = 44 + 30 * row; y < 44 + 30 * row + 28; ++y)
            for (int x = 96; x < 300; ++x) {
                const uint32_t p = t.pixels()[y * t.width() + x];
                const int r = int(p & 0xFF), g = int(p >> 8 & 0xFF);
                inked += (p >> 24) != 0 && r > 128;
                red += r > g + 60;
            }
        return red;
    };
    int inked = 0;
    EXPECT_EQ(reddish(0, inked), 0) << "the player's entry is white";
    // Enough inked pixels show the player's name was drawn at all, so a zero red count is not just
    // an empty row.
    EXPECT_GT(inked, 20);
    EXPECT_GT(reddish(1, inked), 20) << "a default entry has a red top";
}

} // namespace
