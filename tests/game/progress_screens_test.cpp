// Play time and the two hidden-progress screens: the counters a frame moves,
// what the time played unlocks, the challenges grid with its secret sequence,
// and the help screen's feature cursor.
#include "game/progress.h"
#include "game_fixture.h"

namespace {

// Fixture for the play-time counters and the two progress screens; each helper runs its screen's
// step inside one driven frame.
class ProgressScreens : public GameTest::GameFixture {
protected:
    // Presses the keys for one frame, runs the challenges grid's input step inside it, and returns
    // what that step reported, which is true only when the cursor moved.
    bool grid(std::initializer_list<GameKey> keys)
    {
        bool changed = false;
        frameWith(keys, [&] { changed = Game::challengesScreenInput(*ctx); });
        return changed;
    }

    // What the challenges screen's entry step sets; a Special press at
    // challenge 1 also puts the secret sequence back to its start.
    void enterChallenges()
    {
        ctx->challengeColumn = 0;
        ctx->challengeRow = 0;
        ctx->selectedChallenge = 1;
        grid({GameKey::Special});
    }

    // Advances the driven clock by ms and runs only the play-time update in that frame.
    void playTimeFrame(uint32_t ms) { frameWith({}, [&] { Game::updatePlayTime(*ctx); }, ms); }

    // The flag arrays start at index 0 while the enum values start at 1, hence the minus one.
    uint8_t featureFlag(Feature f) const { return ctx->statistics.featureFlags[valueOf(f) - 1]; }
    uint8_t challengeFlag(Challenge c) const { return ctx->statistics.challengeFlags[valueOf(c) - 1]; }
};

TEST_F(ProgressScreens, PlayTimeCountsPlayOnlyWhilePlayingAndRunningTimeAlways)
{
    ctx->frameTimer.reset();
    playTimeFrame(1500);                 // normal play: 1 s counted, 500 ms kept
    EXPECT_EQ(ctx->statistics.normalPlaySeconds, 1u);
    EXPECT_EQ(ctx->gameState.gameSeconds, 1u);
    EXPECT_EQ(ctx->normalPlayMs, 500u);
    // Running time counts on every screen, so the same 1500 ms gives one running second and keeps
    // 500 ms.
    EXPECT_EQ(ctx->statistics.runningSeconds, 1u);

    ctx->screen = GameScreen::Menu;
    // On the menu no play second is added; the 500 ms kept plus these 500 make exactly 1000
    // running ms.
    playTimeFrame(500);
    EXPECT_EQ(ctx->statistics.normalPlaySeconds, 1u);
    EXPECT_EQ(ctx->statistics.runningSeconds, 1u);
    EXPECT_EQ(ctx->runningMs, 1000u);    // exactly 1000 stays until it is passed

    ctx->screen = GameScreen::Playing;
    ctx->gameState.normalMode = 0;
    // 600 mini ms is still short of a second; the next 500 make 1100, which gives one mini second
    // and the game's second second, since game seconds count both modes.
    playTimeFrame(600);
    EXPECT_EQ(ctx->statistics.miniPlaySeconds, 0u);
    EXPECT_EQ(ctx->miniPlayMs, 600u);
    playTimeFrame(500);
    EXPECT_EQ(ctx->statistics.miniPlaySeconds, 1u);
    EXPECT_EQ(ctx->gameState.gameSeconds, 2u);

    // A test-mode mini game counts no play time; a normal one does.
    ctx->testMode = true;
    playTimeFrame(3000);
    EXPECT_EQ(ctx->statistics.miniPlaySeconds, 1u);
    ctx->gameState.normalMode = 1;
    // A normal game counts even in test mode: 1 + 3 = 4 seconds.
    playTimeFrame(3000);
    EXPECT_EQ(ctx->statistics.normalPlaySeconds, 4u);

    // The timer stands still while paused (the window inactive).
    ctx->frameTimer.pause();
    // Time that passes while the timer is paused is never seen, so a 0 ms frame after resume adds
    // nothing.
    advance(5000);
    ctx->frameTimer.resume();
    const uint32_t running = ctx->statistics.runningSeconds;
    playTimeFrame(0);
    EXPECT_EQ(ctx->statistics.runningSeconds, running);
}

TEST_F(ProgressScreens, ThemesUnlockTheFrameAfterTwoHoursAndTenHoursEachCompleteAChallenge)
{
    ctx->screen = GameScreen::Menu;
    ctx->statistics.normalPlaySeconds = 7199;
    ctx->frameTimer.reset();
    // 7199 s is one second short of two hours, so Themes stays locked.
    playTimeFrame(16);
    EXPECT_EQ(featureFlag(Feature::Themes), 0);
    ctx->statistics.normalPlaySeconds = 7200;
    playTimeFrame(16);
    EXPECT_EQ(featureFlag(Feature::Themes), 1);
    // True here means the unlock raised a feature announcement.
    EXPECT_TRUE(Game::featurePopup(*ctx, Feature(0), false));

    ctx->statistics.normalPlaySeconds = 36000;
    ctx->statistics.miniPlaySeconds = 35999;
    // Ten hours is 36000 s and both counts must reach it; the mini count at 35999 holds the
    // challenge back.
    playTimeFrame(16);
    EXPECT_EQ(challengeFlag(Challenge::TenHoursEach), 0);
    ctx->statistics.miniPlaySeconds = 36000;
    playTimeFrame(16);
    EXPECT_EQ(challengeFlag(Challenge::TenHoursEach), 1);
    // Completing the challenge also unlocks the Challenges feature.
    EXPECT_EQ(featureFlag(Feature::Challenges), 1);
}

TEST_F(ProgressScreens, NothingUnlocksByTimeInTestMode)
{
    // Both counts are well past every threshold, yet test mode unlocks nothing.
    ctx->testMode = true;
    ctx->statistics.normalPlaySeconds = 40000;
    ctx->statistics.miniPlaySeconds = 40000;
    ctx->frameTimer.reset();
    playTimeFrame(16);
    EXPECT_EQ(featureFlag(Feature::Themes), 0);
    EXPECT_EQ(challengeFlag(Challenge::TenHoursEach), 0);
}

TEST_F(ProgressScreens, GridMovesAndWraps)
{
    struct Case {
        int column, row;
        std::initializer_list<GameKey> keys;
        int wantColumn, wantRow;
        const char* what;
    };
    // The cases also show which key wins: Up beats Left, Left beats Right, and a sideways key
    // beats Down.
    const Case cases[] = {
        {0, 0, {GameKey::Up}, 0, 3, "up from the top row wraps to the bottom"},
        {0, 3, {GameKey::Down}, 0, 0, "down from the bottom row wraps to the top"},
        {2, 1, {GameKey::Right}, 0, 1, "right from the right column wraps left"},
        {0, 1, {GameKey::Left}, 2, 1, "left from the left column wraps right"},
        {1, 1, {GameKey::Up, GameKey::Left}, 1, 0, "up with left moves up only"},
        {1, 1, {GameKey::Left, GameKey::Right}, 0, 1, "left with right moves left"},
        {1, 1, {GameKey::Down, GameKey::Right}, 2, 1, "down with a sideways key moves sideways"},
        {1, 1, {GameKey::Special}, 1, 1, "no arrow, no move"},
    };
    for (const Case& c : cases) {
        ctx->challengeColumn = c.column;
        ctx->challengeRow = c.row;
        // Challenges are numbered from 1, row by row, three to a row: column 2 of row 1 is 2 + 1 +
        // 3 = 6.
        ctx->selectedChallenge = c.column + 1 + 3 * c.row;
        const bool changed = grid(c.keys);
        EXPECT_EQ(ctx->challengeColumn, c.wantColumn) << c.what;
        EXPECT_EQ(ctx->challengeRow, c.wantRow) << c.what;
        EXPECT_EQ(ctx->selectedChallenge, c.wantColumn + 1 + 3 * c.wantRow) << c.what;
        EXPECT_EQ(changed, c.column != c.wantColumn || c.row != c.wantRow) << c.what;
    }
}

TEST_F(ProgressScreens, SecretSequenceUnlocksFreezingAndAWrongPressStartsOver)
{
    // From challenge 1 the steps go Down to 4, Right to 5, Right to 6, Special in place, Up to 3.
    const std::initializer_list<GameKey> sequence[] = {
        {GameKey::Down}, {GameKey::Right}, {GameKey::Right}, {GameKey::Special}, {GameKey::Up},
    };
    // Four right steps, then a wrong one: back to the start.
    enterChallenges();
    for (int i = 0; i < 4; ++i)
        grid(sequence[i]);
    grid({GameKey::Left});
    EXPECT_FALSE(ctx->freezeUnlocked);

    // The right key at the wrong place does not count either.
    enterChallenges();
    // Right first moves to challenge 2, so Down lands on 5 rather than 4: the presses are judged
    // by where they happen.
    grid({GameKey::Right});
    grid({GameKey::Down});
    grid({GameKey::Right});
    grid({GameKey::Right});
    grid({GameKey::Special});
    grid({GameKey::Up});
    EXPECT_FALSE(ctx->freezeUnlocked);

    enterChallenges();
    for (const auto& keys : sequence) {
        // Checked before every press, so only the last press, Up, may unlock freezing.
        EXPECT_FALSE(ctx->freezeUnlocked);
        grid(keys);
    }
    EXPECT_TRUE(ctx->freezeUnlocked);
    EXPECT_EQ(ctx->selectedChallenge, 3);
}

TEST_F(ProgressScreens, HelpCursorStepsThroughTheFourFeaturesAndWraps)
{
    const auto help = [&](std::initializer_list<GameKey> keys) {
        frameWith(keys, [&] { Game::helpScreenInput(*ctx); });
        return Game::selectedFeature();
    };
    // Back to feature 1 from wherever an earlier test left it.
    for (int i = 0; i < 4 && Game::selectedFeature() != 1; ++i)
        help({GameKey::Right});
    // At most four Right presses reach feature 1 from any of the four positions.
    ASSERT_EQ(Game::selectedFeature(), 1u);
    // Left from feature 1 wraps round to feature 4.
    EXPECT_EQ(help({GameKey::Left}), 4u);
    EXPECT_EQ(help({GameKey::Right}), 1u);
    EXPECT_EQ(help({GameKey::Right}), 2u);
    EXPECT_EQ(help({GameKey::Left, GameKey::Right}), 1u);   // left wins
    // With no key pressed the cursor stays where it is.
    EXPECT_EQ(help({}), 1u);
}

} // namespace
