// What play sets off outside the board: challenges, features, the popups'
// lifetimes, and the consistent stop of an interrupted game.
#include "game/finish.h"
#include "game/progress.h"
#include "game/save_file.h"
#include "game_fixture.h"

namespace {

// Fixture for challenges, features, popups and finishing; the flag helpers turn enum values, which
// start at 1, into array indices.
class Progress : public GameTest::GameFixture {
protected:
    uint8_t challengeFlag(Challenge c) const { return ctx->statistics.challengeFlags[valueOf(c) - 1]; }
    uint8_t featureFlag(Feature f) const { return ctx->statistics.featureFlags[valueOf(f) - 1]; }
};

TEST_F(Progress, CompletingAChallengeUnlocksTheChallengesFeature)
{
    Game::completeChallenge(*ctx, Challenge::Quad);
    EXPECT_EQ(challengeFlag(Challenge::Quad), 1);
    EXPECT_EQ(featureFlag(Feature::Challenges), 1);
    // Called with false, it reports whether a challenge announcement is still showing; the first
    // completion raised one.
    EXPECT_TRUE(Game::challengePopup(*ctx, Challenge(0), false));

    // Already done: no new popup, but the feature is unlocked again if locked.
    advance(6000);
    EXPECT_FALSE(Game::challengePopup(*ctx, Challenge(0), false));
    // Index 0 is the Challenges feature's flag, as the check after the next completion shows.
    ctx->statistics.featureFlags[0] = 0;
    Game::completeChallenge(*ctx, Challenge::Quad);
    EXPECT_FALSE(Game::challengePopup(*ctx, Challenge(0), false));
    EXPECT_EQ(featureFlag(Feature::Challenges), 1);
    EXPECT_TRUE(Game::featurePopup(*ctx, Feature(0), false));

    for (int n : {0, 13, -1})
        Game::completeChallenge(*ctx, Challenge(n));  // ignored, no write outside the flags
    // In test mode neither completing nor unlocking writes a flag.
    ctx->testMode = true;
    Game::completeChallenge(*ctx, Challenge::Combo5);
    Game::unlockFeature(*ctx, Feature::Themes);
    EXPECT_EQ(challengeFlag(Challenge::Combo5), 0);
    EXPECT_EQ(featureFlag(Feature::Themes), 0);
}

TEST_F(Progress, AnnouncementsLastSixSeconds)
{
    EXPECT_TRUE(Game::challengePopup(*ctx, Challenge::Quad, true));
    // 5999 ms is still inside the six seconds; the next millisecond ends the announcement.
    advance(5999);
    EXPECT_TRUE(Game::challengePopup(*ctx, Challenge(0), false));
    advance(1);
    EXPECT_FALSE(Game::challengePopup(*ctx, Challenge(0), false));
    // A number outside the challenges and an announcement of Feature(0) are both refused.
    EXPECT_FALSE(Game::challengePopup(*ctx, Challenge(13), true));
    EXPECT_FALSE(Game::featurePopup(*ctx, Feature(0), true));
}

TEST_F(Progress, PlayPopupsRunOutAfterFourSeconds)
{
    Game::playPopup(*ctx, PlayPopup::Combo, true);
    Game::playPopup(*ctx, PlayPopup::RandomStart, true);
    advance(3999);
    // Both popups are still drawn at 3999 ms; at 4000 ms the Combo popup has run out.
    EXPECT_TRUE(Game::drawPlayPopups(*ctx));
    advance(1);
    EXPECT_TRUE(Game::drawPlayPopups(*ctx));
    EXPECT_FALSE(Game::popupActive(PlayPopup::Combo));
    // The random-start popup runs out 500 ms later than the Combo popup.
    EXPECT_TRUE(Game::popupActive(PlayPopup::RandomStart));  // shown only from 500 ms on
    advance(500);
    Game::drawPlayPopups(*ctx);
    EXPECT_FALSE(Game::popupActive(PlayPopup::RandomStart));
    EXPECT_FALSE(Game::drawPlayPopups(*ctx));
    // PlayPopup(6) is refused and never becomes active.
    EXPECT_FALSE(Game::playPopup(*ctx, PlayPopup(6), true));
    EXPECT_FALSE(Game::popupActive(PlayPopup(6)));
}

TEST_F(Progress, FinishingDuringTheRowFlashClearsAndSpawns)
{
    fillRow(21, 4);
    GameTest::scriptedKinds() = {3};
    ctx->gameState.nextKind = 6;
    std::memcpy(ctx->gameState.nextPiece, Game::pieceShapes[6], 16);
    placePiece(1, 3, 18);
    ASSERT_TRUE(Game::lockPieceAndClearRows(*ctx, true));
    ctx->playState = PlayState::RowFlash;
    // Finishing during the flash clears the row (2 points), spawns the T held as next, and leaves
    // the game continuable.
    Game::finishAndSave(*ctx);
    EXPECT_EQ(ctx->gameState.score, 2u);
    EXPECT_EQ(ctx->gameState.currentKind, 6);
    EXPECT_EQ(ctx->playState, PlayState::Falling);
    EXPECT_EQ(ctx->gameState.noGameToContinue, 0);
}

TEST_F(Progress, FinishingMarksEndedAndTestModeMiniGames)
{
    ctx->screen = GameScreen::GameOver;
    Game::finishAndSave(*ctx);
    EXPECT_EQ(ctx->gameState.noGameToContinue, 1);

    ctx->screen = GameScreen::Playing;
    ctx->gameState.noGameToContinue = 0;
    ctx->gameState.normalMode = 0;
    // A test-mode mini game is left as nothing to continue, and its board is emptied.
    ctx->testMode = true;
    fillRow(10, 3);
    Game::finishAndSave(*ctx);
    EXPECT_EQ(ctx->gameState.noGameToContinue, 1);
    EXPECT_EQ(filledCells(), 0);
}

// Completing the landing can end the game: the spawn that follows finds no
// room. Such a game is over, not one to continue; its score is entered and
// its game-over screens are passed.
TEST_F(Progress, FinishingAGameThatEndsOnItsLastSpawnLeavesNothingToContinue)
{
    ctx->screen = GameScreen::Playing;
    ctx->gameState.noGameToContinue = 0;
    // Six top rows full but for column 9 leave the next spawn no room.
    for (int row = 0; row < 6; ++row)
        fillRow(row, 9);
    GameTest::scriptedKinds() = {3};
    ctx->gameState.nextKind = 6;
    std::memcpy(ctx->gameState.nextPiece, Game::pieceShapes[6], 16);
    placePiece(1, 3, 18);
    ctx->playState = PlayState::Landed;
    Game::finishAndSave(*ctx);
    // The game ended, so finishing passes its game-over screens and reaches the last game's
    // statistics.
    EXPECT_EQ(ctx->screen, GameScreen::LastGameStatsEnter);
    EXPECT_EQ(ctx->gameState.noGameToContinue, 1);
}

// Both names of the operation complete the landing and write the save.
TEST_F(Progress, FinishingWritesTheSaveFile)
{
    for (void (*finish)(GameContext&) : {Game::finishAndSave, Game::finishAndSaveContext}) {
        // Each pass begins from a fresh save so the two functions are checked apart.
        Game::resetSave(*ctx);
        ctx->gameState.noGameToContinue = 0;
        ctx->gameState.score = 321;
        fillRow(20, 3);
        placePiece(1, 3, 10);
        ctx->playState = PlayState::Landed;
        finish(*ctx);
        EXPECT_EQ(ctx->playState, PlayState::Falling);

        // A separate context reads the save back, so nothing comes from the finished one's memory.
        auto loaded = std::make_unique<GameContext>();
        Game::loadSaveFile(*loaded);
        EXPECT_EQ(loaded->gameState.score, 321u);
        EXPECT_EQ(loaded->gameState.noGameToContinue, 0);
        EXPECT_EQ(loaded->gameState.board[20][0], 1);
        int filled = 0;
        for (const auto& row : loaded->gameState.board)
            for (uint8_t cell : row)
                filled += cell != 0 ? 1 : 0;
        // Nine cells of row 20 plus the I's four: the landing piece was locked before saving.
        EXPECT_EQ(filled, 9 + 4) << "the landing piece is locked";
    }
}

} // namespace
