// ranking_draw_test.cpp -- the ranking screen drawn into the real window: the
// frame of a shown table, its absence without one, and the searching squares.
#include "game_window.h"

#include "engine/platform/clock.h"
#include "game/context.h"
#include "game/ranking.h"

#include <memory>

using namespace GameTest;

namespace {

class RankingDrawing : public GameWindow {
protected:
    void SetUp() override
    {
        GameWindow::SetUp();
        Platform::driveClock(true);  // the searching animation stays on its first step
        Platform::setDrivenClock(1'000'000'000, 1'000'000);
        ctx = std::make_unique<GameContext>();
        solid(ctx->textures[valueOf(TextureSlot::Border)], 60, 60, kRed);  // as the themes carry it
        solid(ctx->textures[valueOf(TextureSlot::BgGameover)], 8, 8, kBlue);
        Game::rankingState() = Game::RankingState{};
    }
    void TearDown() override
    {
        Game::rankingState() = Game::RankingState{};
        Platform::driveClock(false);
    }
    void draw(int requestState, bool noTable)
    {
        clear();
        Game::rankingState().requestState = requestState;
        Game::rankingState().noTable = noTable;
        Game::rankingScreen(*ctx, true, false);
    }
    std::unique_ptr<GameContext> ctx;
};

TEST_F(RankingDrawing, TableGetsColumnSeparatorsAndTwoRules)
{
    draw(0, false);
    EXPECT_EQ(at(240, 55), kRed) << "top rule";
    EXPECT_EQ(at(240, 215), kRed) << "bottom rule";
    EXPECT_EQ(at(65, 130), kRed) << "separator";
    EXPECT_EQ(at(285, 130), kRed) << "separator";
    EXPECT_EQ(at(405, 130), kRed) << "separator";
    EXPECT_EQ(at(150, 130), kBlue) << "background";

    draw(0, true);
    EXPECT_EQ(at(240, 55), kRed);
    EXPECT_EQ(at(240, 215), kBlue);
    EXPECT_EQ(at(65, 130), kBlue);
}

TEST_F(RankingDrawing, SearchingShowsTwoSmallSquaresAndOneLarge)
{
    draw(2, true);
    // First step: squares 1 and 2 small (32 units, y 121), square 3 large (64, y 106).
    EXPECT_EQ(at(190, 130), kRed);
    EXPECT_EQ(at(190, 115), kBlue);
    EXPECT_EQ(at(225, 130), kRed);
    EXPECT_EQ(at(280, 110), kRed);
    EXPECT_EQ(at(65, 130), kBlue) << "no separators while searching";
}

} // namespace
