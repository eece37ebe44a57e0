// board_draw.cpp -- the board in screen units: 12-unit cells over 22 rows in
// a normal game, 24-unit cells over 11 rows in a mini game, the same area.
#include "game/board_draw.h"

#include "game/context.h"
#include "game/draw.h"
#include "game/text_canvas.h"
#include "game/text_parts.h"
#include "game/texts.h"

#include <cstdio>

namespace Game {
namespace {

// Cells start at (100, 5): 10 x 12 by 22 x 12 (120 x 264) in a normal game, 10 x 24 by 11 x 24
// (240 x 264) in a mini game.
constexpr int32_t kBoardX = 100, kBoardY = 5;
// The preview keeps 12-unit cells in both modes.
constexpr int32_t kPreviewX = 46, kPreviewY = 5, kPreviewCell = 12;
constexpr int32_t kColumns = 10;
constexpr uint16_t kBlockLayer = 2, kScoreLayer = 3;

// The score the score picture shows.
uint32_t lastDrawnScore = 0;

// The 24 x 24 source picture is drawn size units square.
void drawBlock(GameContext& ctx, int32_t kind, int32_t x, int32_t y, int32_t size)
{
    int32_t sx = 0, sy = 0;
    blockSource(kind, ctx.gameState.colourSet, sx, sy);
    drawTextureRect(kBlockLayer, &ctx.textures[valueOf(TextureSlot::Icons)], x, y, uint32_t(size), uint32_t(size),
                    sx, sy, 24, 24);
}

// Any empty cell makes the row not full.
bool rowFull(const int16_t row[kColumns])
{
    for (int c = 0; c < kColumns; ++c)
        if (row[c] == 0)
            return false;
    return true;
}

// Renders the label and the score, white over a black shadow, into the
// shared text canvas.
void renderScore(GameContext& ctx)
{
    // The score is rendered into the ScratchText slot, which renderPanel on the challenges screen
    // also writes. Since it is rendered again only when the score changes, a frame after that
    // other use needs forceScore to put the score back.
    TextCanvas canvas(ctx.font, 256, 128);
    canvas.shadowed(text(ctx, "bg.score"), 15, 0, 2, 2, 0);
    char score[16];
    std::snprintf(score, sizeof score, "%lu", static_cast<unsigned long>(ctx.gameState.score));
    canvas.shadowed(score, 20, 0, 42, 2, 40);
    canvas.into(ctx.textures[valueOf(TextureSlot::ScratchText)]);
}

} // namespace

void blockSource(int32_t kind, int32_t colourSet, int32_t& x, int32_t& y)
{
    // Kinds 1..4 lie in one row of pictures and 5..7 in the row 24 below. Kind 4 gives x = 3 * 24
    // + 150 = 222; kind 5 wraps to x = 150, y + 24. Each colour set is 48 pixels tall.
    x = ((kind - 1) % 4) * 24 + 150;
    y = colourSet * 48 + 100 + (kind > 4 ? 24 : 0);
}

int drawBoard(GameContext& ctx, bool forceScore, bool flashRows)
{
    GameState& s = ctx.gameState;
    // The colour set cycles: below 0 it goes to 2, above 2 to 0. This happens before blockSource
    // reads it.
    if (s.colourSet < 0)
        s.colourSet = 2;
    else if (s.colourSet > 2)
        s.colourSet = 0;

    const bool normal = s.normalMode != 0;
    drawBackground(&ctx.textures[valueOf(normal ? TextureSlot::BgNormal : TextureSlot::BgMini)], 1.0f);

    const int32_t rows = normal ? 22 : 11;
    const int32_t cell = normal ? 12 : 24;
    // Full rows show only in the odd 100 ms slices of the flash.
    const bool flashShown = flashRows && (ctx.screenTimer.elapsedMs() / 100) % 2 == 1;
    for (int32_t r = 0; r < rows; ++r) {
        // Only full rows blink; the others draw in every slice.
        if (flashRows && !flashShown && rowFull(s.board[r]))
            continue;
        for (int32_t c = 0; c < kColumns; ++c) {
            int16_t& kind = s.board[r][c];
            // The board itself is repaired here, not just the picture: an invalid cell becomes 0
            // and stays so.
            if (kind < 1 || kind > 7) {
                kind = 0;
                continue;
            }
            drawBlock(ctx, kind, kBoardX + c * cell, kBoardY + r * cell, cell);
        }
    }

    if (s.currentKind > 0) {
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c) {
                // Wide sums: a damaged save may put the piece anywhere.
                const int64_t row = int64_t(s.pieceY) + r, col = int64_t(s.pieceX) + c;
                // Cells of the falling piece outside the board, such as those above row 0 while it
                // enters, are not drawn.
                if (s.currentPiece[r][c] && col >= 0 && col < kColumns && row >= 0 && row < rows)
                    drawBlock(ctx, s.currentKind, kBoardX + int32_t(col) * cell, kBoardY + int32_t(row) * cell,
                              cell);
            }
    }

    if (s.nextKind > 0) {
        for (int32_t r = 0; r < 4; ++r)
            for (int32_t c = 0; c < 4; ++c)
                if (s.nextPiece[r][c])
                    drawBlock(ctx, s.nextKind, kPreviewX + kPreviewCell * c, kPreviewY + kPreviewCell * r,
                              kPreviewCell);
    }

    // lastDrawnScore lasts across calls, so the text is rendered only on a change, or when forced.
    if (s.score != lastDrawnScore || forceScore) {
        lastDrawnScore = s.score;
        renderScore(ctx);
    }
    Texture* score = &ctx.textures[valueOf(TextureSlot::ScratchText)];
    // The last rendered score texture is drawn every frame at its own size.
    drawText(kScoreLayer, score, 358, 10, uint32_t(score->width()), uint32_t(score->height()));
    return 0;
}

int drawBoardForced(GameContext& ctx, bool forceScore) { return drawBoard(ctx, forceScore, false); }

int drawBoardDefault(GameContext& ctx) { return drawBoard(ctx, false, false); }

} // namespace Game
