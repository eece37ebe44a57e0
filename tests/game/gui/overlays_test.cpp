// overlays_test.cpp -- the audio icons and the challenge and feature popups
// read back from the real window on the driven clock.
#include "game_window.h"

#include "engine/platform/clock.h"
#include "game/context.h"
#include "game/overlays.h"

#include <memory>

using namespace GameTest;

namespace {

class Overlays : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        // Each test starts with sounds off; the audio icon test sets both settings again itself.
        ctx->soundsOn = false;
    }
    // A picture of 50 x 50 cells (or 32 x 32 for the audio icons) coloured by cell.
    static void cells(Texture& texture, int size, int cell, std::initializer_list<std::pair<std::pair<int, int>, Rgb>> colours)
    {
        // Only the listed cells are painted: for cell 32, the pair (1, 0) fills x 32 to 63 and y 0
        // to 31. Colours are written red in the low byte, as the window header's bands does.
        Image image;
        ASSERT_TRUE(image.create(size, size));
        for (const auto& [where, c] : colours)
            for (int y = where.second * cell; y < (where.second + 1) * cell; ++y)
                for (int x = where.first * cell; x < (where.first + 1) * cell; ++x)
                    image.pixels()[y * size + x] =
                        0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | uint32_t(c.r);
        ASSERT_TRUE(texture.setImage(&image));
    }

};

TEST_F(Overlays, AudioIconsShowTheSettingsForTwoSeconds)
{
    // Four 32-pixel cells: red top left, green top right, blue bottom left, white bottom right.
    // The checks below expect music on to show red at (16, 16) and sounds off to show white at
    // (16, 48).
    cells(ctx->textures[valueOf(TextureSlot::AudioIcons)], 64, 32,
          {{{0, 0}, kRed}, {{1, 0}, kGreen}, {{0, 1}, kBlue}, {{1, 1}, kWhite}});
    ctx->musicOn = true;
    ctx->soundsOn = false;
    Game::audioIcons(*ctx, true);
    advance(1500);
    Game::audioIcons(*ctx, true);  // again: the two seconds start over
    // 3000 ms since the first call but only 1500 since the second, so the icons are still shown.
    advance(1500);
    Game::drawAudioIcons(*ctx);
    EXPECT_EQ(at(16, 16), kRed) << "music on";
    EXPECT_EQ(at(16, 48), kWhite) << "sounds off";
    EXPECT_EQ(at(48, 16), kBlack);

    // This makes 2001 ms since the restart, one past the two seconds, so nothing is drawn.
    advance(501);
    clear();
    Game::drawAudioIcons(*ctx);
    EXPECT_EQ(at(16, 16), kBlack);
}

TEST_F(Overlays, ChallengeAndFeaturePopupsGrowFromTheirCorner)
{
    Texture& icons = ctx->textures[valueOf(TextureSlot::Icons)];
    cells(icons, 256, 50, {{{1, 1}, kRed}, {{4, 1}, kGreen}});  // challenge 5; feature 4 at (200, 50)
    // The test expects these two values to be refused, while the named challenge and feature below
    // are accepted.
    EXPECT_FALSE(Game::challengePopup(*ctx, Challenge(13), true));
    EXPECT_FALSE(Game::featurePopup(*ctx, Feature(0), true));
    EXPECT_TRUE(Game::challengePopup(*ctx, Challenge::MiniCombo3, true));
    EXPECT_TRUE(Game::featurePopup(*ctx, Feature::Themes, true));

    advance(500);  // 25 units
    EXPECT_TRUE(Game::drawChallengePopup(*ctx));
    EXPECT_TRUE(Game::drawFeaturePopup(*ctx));
    EXPECT_EQ(at(440, 232), kRed);
    EXPECT_EQ(at(465, 262), kBlack);
    EXPECT_EQ(at(390, 232), kGreen);
    EXPECT_EQ(at(415, 262), kBlack);

    advance(2000);  // full size
    clear();
    Game::drawChallengePopup(*ctx);
    Game::drawFeaturePopup(*ctx);
    EXPECT_EQ(at(475, 268), kRed);
    EXPECT_EQ(at(425, 268), kGreen);

    // 500 + 2000 + 3500 makes six seconds since both popups started.
    advance(3500);  // six seconds: over
    clear();
    EXPECT_FALSE(Game::drawChallengePopup(*ctx));
    EXPECT_FALSE(Game::drawFeaturePopup(*ctx));
    EXPECT_EQ(at(440, 232), kBlack);
}

} // namespace
