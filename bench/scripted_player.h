// scripted_player.h -- a simple player for benchmarks that play the real game:
// for each new piece it tries every turn and column with the game's own moves,
// keeps the landing that leaves the lowest, flattest stack with fewest holes,
// then presses the keys that get there and drops. Pieces come from a fixed
// sequence, so every run plays the same game.
#pragma once
#include "game/board.h"
#include "game/context.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace BenchGame {

// The kinds the game draws: a fixed pseudo-random sequence.
inline unsigned scriptedRandom()
{
    static uint32_t x = 12345;
    x = x * 1664525u + 1013904223u;
    return x >> 8;
}

class ScriptedPlayer {
public:
    // The key to press in the next frame of play, if any.
    std::optional<GameKey> nextKey(const GameContext& ctx)
    {
        const GameState& s = ctx.gameState;
        if (ctx.playState != PlayState::Falling || s.currentKind == 0)
            return std::nullopt;
        if (s.pieceY < lastY_ || s.currentKind != lastKind_)
            plan(s);  // a new piece
        lastY_ = s.pieceY;
        lastKind_ = s.currentKind;
        if (turnsLeft_ > 0) {
            --turnsLeft_;
            return GameKey::Back;  // one quarter turn
        }
        if (s.pieceX < targetX_ && ++moves_ < 12)
            return GameKey::Right;
        if (s.pieceX > targetX_ && ++moves_ < 12)
            return GameKey::Left;
        return GameKey::Up;  // drops at once
    }

    // Starts a new game (a mini game unless normal) on an empty board,
    // straight into play.
    static void newGame(GameContext& ctx, bool normal = true)
    {
        GameState& s = ctx.gameState;
        std::fill(&s.board[0][0], &s.board[0][0] + 22 * 10, int16_t(0));
        s.normalMode = normal ? 1 : 0;
        s.score = 0;
        Game::nextPiece(s);
        ctx.playState = PlayState::Spawn;
        ctx.screen = GameScreen::Playing;
    }

private:
    // Height, holes and bumpiness of the board after the piece lands; full rows count for it.
    static int rating(GameState s)
    {
        const int rows = Game::boardRows(s);
        while (Game::movePiece(s, 1, false)) {
        }
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (s.currentPiece[r][c] && s.pieceY + r >= 0)
                    s.board[s.pieceY + r][s.pieceX + c] = 1;
        int full = 0, holes = 0, height = 0, bumps = 0, previous = -1;
        for (int r = 0; r < rows; ++r) {
            bool rowFull = true;
            for (int c = 0; c < 10; ++c)
                rowFull = rowFull && s.board[r][c] != 0;
            full += rowFull;
        }
        for (int c = 0; c < 10; ++c) {
            int top = rows;
            for (int r = rows - 1; r >= 0; --r)
                if (s.board[r][c] != 0)
                    top = r;
            for (int r = top; r < rows; ++r)
                holes += s.board[r][c] == 0;
            height += rows - top;
            if (previous >= 0)
                bumps += previous > rows - top ? previous - (rows - top) : rows - top - previous;
            previous = rows - top;
        }
        return 76 * full - 51 * height - 36 * holes - 18 * bumps;
    }

    void plan(const GameState& s)
    {
        int best = -1 << 30;
        turnsLeft_ = 0;
        targetX_ = s.pieceX;
        moves_ = 0;
        GameState turned = s;
        for (int turns = 0; turns < 4; ++turns) {
            if (turns > 0 && !Game::rotatePiece(turned, false))
                break;
            for (int x = -3; x < 10; ++x) {
                GameState placed = turned;
                const int step = x < placed.pieceX ? -1 : 1;
                while (placed.pieceX != x && Game::movePiece(placed, step, true)) {
                }
                if (placed.pieceX != x)
                    continue;
                const int r = rating(placed);
                if (r > best) {
                    best = r;
                    turnsLeft_ = turns;
                    targetX_ = x;
                }
            }
        }
    }

    int32_t lastY_ = 1 << 30, lastKind_ = 0, targetX_ = 0;
    int turnsLeft_ = 0, moves_ = 0;
};

} // namespace BenchGame
