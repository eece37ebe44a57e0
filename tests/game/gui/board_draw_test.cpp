// board_draw_test.cpp -- the play screen read back from the real window:
// cells of both board sizes, the falling piece and the preview, colour sets,
// blinking full rows, the score picture, and the zooming play popups.
#include "game_window.h"
#include "../pack_files.h"

#include "engine/core/raw_input.h"
#include "engine/data/pack_reader.h"
#include "engine/platform/clock.h"
#include "game/board_draw.h"
#include "game/context.h"
#include "game/board.h"
#include "game/play_popups.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

using namespace GameTest;

namespace {

class BoardDrawing : public GameWindowOnClock {
protected:
    void SetUp() override
    {
        GameWindowOnClock::SetUp();
        ctx->gameState.normalMode = 1;
        // Block pictures: kind 1 red, kind 5 green in colour set 0; kind 1 blue in set 2.
        Image icons;
        ASSERT_TRUE(icons.create(256, 256));
        icons.fill(0xFF202020);
        paint(icons, 1, 0, kRed);
        paint(icons, 5, 0, kGreen);
        paint(icons, 1, 2, kBlue);
        ASSERT_TRUE(slot(TextureSlot::Icons).setImage(&icons));
        solid(slot(TextureSlot::BgNormal), 8, 8, kWhite);
        solid(slot(TextureSlot::BgMini), 8, 8, Rgb{128, 128, 128});
    }
    Texture& slot(TextureSlot s) { return ctx->textures[valueOf(s)]; }
    static void paint(Image& icons, int kind, int set, const Rgb& c)
    {
        int32_t sx = 0, sy = 0;
        Game::blockSource(kind, set, sx, sy);
        for (int y = sy; y < sy + 24; ++y)
            for (int x = sx; x < sx + 24; ++x)
                icons.pixels()[y * 256 + x] = 0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | uint32_t(c.r);
    }

    // The centre of board cell (row, column) in a game of the given cell size.
    static Rgb cell(int row, int column, int size = 12)
    {
        return at(100 + column * size + size / 2, 5 + row * size + size / 2);
    }

};

TEST_F(BoardDrawing, CellsPieceAndPreviewOfANormalGame)
{
    GameState& s = ctx->gameState;
    s.board[21][0] = 1;
    s.board[0][9] = 5;
    s.board[10][4] = 9;  // not a kind: cleared, not drawn
    s.currentKind = 5;
    std::memcpy(s.currentPiece, Game::pieceShapes[5], sizeof s.currentPiece);  // S: box rows 2 and 3
    s.pieceX = 3;
    s.pieceY = -3;  // box row 3 on the board's row 0, row 2 above the board
    s.nextKind = 1;
    std::memcpy(s.nextPiece, Game::pieceShapes[1], sizeof s.nextPiece);
    Game::drawBoard(*ctx, false, false);

    EXPECT_EQ(cell(21, 0), kRed);
    EXPECT_EQ(cell(0, 9), kGreen);
    EXPECT_EQ(cell(10, 4), kWhite);
    EXPECT_EQ(s.board[10][4], 0);
    EXPECT_EQ(cell(5, 5), kWhite);
    EXPECT_EQ(cell(0, 3), kGreen);
    EXPECT_EQ(cell(0, 4), kGreen);
    EXPECT_EQ(cell(0, 5), kWhite);
    EXPECT_EQ(at(100 + 12 * 5 + 6, 2), kWhite) << "cells above the board are not drawn";
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(at(46 + 12 * c + 6, 5 + 12 * r + 6), s.nextPiece[r][c] ? kRed : kWhite) << r << "," << c;
}

// A damaged save can put the falling piece at the ends of the number range:
// it is off the board and nothing of it is drawn.
TEST_F(BoardDrawing, PieceAtTheEndsOfTheNumberRangeIsNotDrawn)
{
    GameState& s = ctx->gameState;
    s.currentKind = 1;
    std::memcpy(s.currentPiece, Game::pieceShapes[1], sizeof s.currentPiece);
    for (auto [x, y] : {std::pair{INT32_MAX, 5}, std::pair{3, INT32_MAX}, std::pair{INT32_MIN, INT32_MIN}}) {
        s.pieceX = x;
        s.pieceY = y;
        Game::drawBoard(*ctx, false, false);
        for (int row = 0; row < 22; ++row)
            for (int column = 0; column < 10; ++column)
                EXPECT_EQ(cell(row, column), kWhite) << x << "," << y << " cell " << row << "," << column;
    }
}

TEST_F(BoardDrawing, MiniGameCellsCoverTheSameArea)
{
    ctx->gameState.normalMode = 0;
    ctx->gameState.board[10][9] = 1;
    ctx->gameState.board[0][0] = 5;
    Game::drawBoard(*ctx, false, false);
    EXPECT_EQ(cell(10, 9, 24), kRed);
    EXPECT_EQ(at(100 + 216 + 2, 5 + 240 + 22), kRed);  // the cell's far corner: bottom right of the area
    EXPECT_EQ(cell(0, 0, 24), kGreen);
    EXPECT_EQ(cell(5, 5, 24), (Rgb{128, 128, 128}));
}

TEST_F(BoardDrawing, ColourSetIsBroughtBackIntoRange)
{
    ctx->gameState.board[21][0] = 1;
    ctx->gameState.colourSet = -1;
    Game::drawBoard(*ctx, false, false);
    EXPECT_EQ(ctx->gameState.colourSet, 2);
    EXPECT_EQ(cell(21, 0), kBlue);
    clear();
    ctx->gameState.colourSet = 3;
    Game::drawBoard(*ctx, false, false);
    EXPECT_EQ(ctx->gameState.colourSet, 0);
    EXPECT_EQ(cell(21, 0), kRed);
}

TEST_F(BoardDrawing, FullRowsBlinkEveryHundredMilliseconds)
{
    for (int c = 0; c < 10; ++c)
        ctx->gameState.board[21][c] = 1;
    ctx->gameState.board[20][0] = 5;  // not full: always shown
    ctx->screenTimer.reset();
    struct Case {
        uint32_t advanceMs;
        bool shown;
    };
    for (const Case& c : {Case{50, false}, Case{100, true}, Case{100, false}, Case{100, true}}) {
        advance(c.advanceMs);
        clear();
        Game::drawBoard(*ctx, false, true);
        EXPECT_EQ(cell(21, 3), c.shown ? kRed : kWhite);
        EXPECT_EQ(cell(20, 0), kGreen);
    }
    clear();
    advance(50);  // without flashing full rows always show
    Game::drawBoard(*ctx, false, false);
    EXPECT_EQ(cell(21, 3), kRed);
}

TEST_F(BoardDrawing, ScoreIsRenderedWhenForcedOrChanged)
{
    PackReader common;
    std::string font;
    ASSERT_TRUE(common.open(builtPack(0)) && common.readEntry("font", font));
    ASSERT_TRUE(ctx->font.load(font, true));
    Texture& score = slot(TextureSlot::ScratchText);

    ctx->gameState.score = 0;
    Game::drawBoard(*ctx, true, false);  // the first frame of a game
    EXPECT_EQ(score.width(), 256);
    EXPECT_EQ(score.height(), 128);
    bool white = false;  // the picture at (358, 10): white text somewhere
    for (int y = 12; y < 70 && !white; y += 2)
        for (int x = 360; x < 470 && !white; x += 2)
            white = at(x, y) == kWhite;
    EXPECT_TRUE(white);

    // Each drawing is a frame of its own: a texture drawn keeps its picture
    // until its frame ends.
    clear();
    solid(score, 8, 8, kBlue);  // another screen's picture
    Game::drawBoard(*ctx, false, false);
    EXPECT_EQ(score.width(), 8) << "an unchanged score is not rendered again";
    clear();
    ctx->gameState.score = 15;
    Game::drawBoard(*ctx, false, false);
    EXPECT_EQ(score.width(), 256);
}

TEST_F(BoardDrawing, PlayPopupsZoomFromThreeTimesTheirSizeAndEnd)
{
    for (int k = 1; k <= 5; ++k)  // let every popup of earlier tests end
        Game::playPopup(*ctx, PlayPopup(k), true);
    advance(5000);
    Game::drawPlayPopups(*ctx);
    for (int k = 1; k <= 5; ++k)
        solid(ctx->textures[valueOf(TextureSlot::Popup) - 1 + k], 128, 32, kGreen);

    // Combo: centre (413, 123), so its top-left corner stays at (349, 107).
    Game::playPopup(*ctx, PlayPopup::Combo, true);
    clear();
    EXPECT_TRUE(Game::drawPlayPopups(*ctx));
    EXPECT_EQ(at(352, 110), kGreen);
    EXPECT_EQ(at(470, 190), kGreen) << "three times its size";
    EXPECT_EQ(at(345, 110), kBlack);
    advance(1000);
    clear();
    EXPECT_TRUE(Game::drawPlayPopups(*ctx));
    EXPECT_EQ(at(470, 135), kGreen);
    EXPECT_EQ(at(470, 145), kBlack) << "its own size after a second";
    advance(3000);
    clear();
    EXPECT_TRUE(Game::drawPlayPopups(*ctx));  // active as the call began, now over
    EXPECT_EQ(at(400, 120), kBlack);
    EXPECT_FALSE(Game::popupActive(PlayPopup::Combo));

    // Random start: waits half a second, then lasts four.
    Game::playPopup(*ctx, PlayPopup::RandomStart, true);
    advance(500);
    clear();
    Game::drawPlayPopups(*ctx);
    EXPECT_EQ(at(240, 135), kBlack);
    advance(3999);
    clear();
    Game::drawPlayPopups(*ctx);
    EXPECT_EQ(at(240, 135), kGreen);
    advance(1);
    Game::drawPlayPopups(*ctx);
    EXPECT_FALSE(Game::popupActive(PlayPopup::RandomStart));
}

TEST(ZoomPopup, RefusesNoTextureAndTheEnd)
{
    Texture none;
    EXPECT_FALSE(Game::drawZoomPopup(nullptr, 10, 10, 0));
    EXPECT_FALSE(Game::drawZoomPopup(&none, 10, 10, 4000));
    EXPECT_TRUE(Game::drawZoomPopup(&none, 10, 10, 3999));  // nothing to draw, but not over
}

} // namespace
