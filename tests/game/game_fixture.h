// game_fixture.h -- a game context on the driven clock with a scripted random
// source and scripted keys: the headless harness the game tests share.
#pragma once
#include "engine/core/raw_input.h"
#include "engine/platform/clock.h"
#include "engine/platform/fake/joystick.h"
#include "game/context.h"
#include "game/keys.h"
#include "game/board.h"
#include "game/play.h"
#include "game/play_popups.h"
#include "game/random.h"
#include "game/save_file.h"
#include "game/screen_machine.h"
#include "tests/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace GameTest {

// The kinds the next draws of the game give, in order; kind I once empty.
inline std::deque<int>& scriptedKinds()
{
    static std::deque<int> kinds;
    return kinds;
}

inline unsigned scriptedRandom()
{
    std::deque<int>& kinds = scriptedKinds();
    if (kinds.empty())
        return 0;
    const int k = kinds.front();
    kinds.pop_front();
    return unsigned(k - 1);  // the game takes rand() % 7 + 1
}

// Cells of a 4 x 4 piece box written as four rows of '#' and '.'.
inline std::vector<std::string> boxRows(const uint8_t box[4][4])
{
    std::vector<std::string> rows;
    for (int r = 0; r < 4; ++r) {
        std::string row;
        for (int c = 0; c < 4; ++c)
            row += box[r][c] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::driveClock(true);
        Platform::setDrivenClock(1'000'000'000, 1'000'000);
        Input::releaseAll();
        Platform::useFakeJoysticks(true);
        for (int id = 0; id < Platform::kMaxJoysticks; ++id)
            Platform::fakeJoystick(id) = Platform::FakeJoystick{};
        scriptedKinds().clear();
        Game::setRandomSource(scriptedRandom);
        Game::playMemory() = Game::PlayMemory{};
        // Every save the game writes goes to the test's own folder.
        Game::setSaveFolder(saveDir.file(""));
        ctx = std::make_unique<GameContext>();
        Game::setFixedKeys(*ctx);
        Game::resetInput(*ctx);
        ctx->screen = GameScreen::Playing;
        ctx->gameState.normalMode = 1;
        endAllPopups();
    }

    void TearDown() override
    {
        Input::releaseAll();
        Game::setRandomSource(nullptr);
        Game::setSaveFolder("");
        Platform::useFakeJoysticks(false);
        Platform::driveClock(false);
    }

    static void advance(uint32_t ms) { Platform::advanceDrivenClock(int64_t(ms) * 1000); }

    // Starts every play popup and lets them run out, so a test sees only its own.
    void endAllPopups()
    {
        for (int k = 1; k <= 5; ++k)
            Game::playPopup(*ctx, PlayPopup(k), true);
        advance(5000);
        Game::drawPlayPopups(*ctx);
    }

    // What the frame callback does before the screen's step: a new answer
    // cache and the joystick's repeat counters advanced by the frame time.
    void beginFrame(uint32_t ms)
    {
        advance(ms);
        Game::queryKey(*ctx, GameKey::SoundCycle, true, true);
        ctx->joystick.tick(int32_t(ms));
    }

    // One frame of play, ms after the previous one, with these keyboard keys
    // pressed as the frame begins and released after it.
    void frame(std::initializer_list<GameKey> keys = {}, uint32_t ms = 16)
    {
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], true);
        beginFrame(ms);
        Game::playFrame(*ctx);
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], false);
    }

    // One frame ms after the previous one that runs step with these keyboard
    // keys pressed as the frame begins and released after it.
    template <typename Step>
    void frameWith(std::initializer_list<GameKey> keys, Step step, uint32_t ms = 16)
    {
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], true);
        beginFrame(ms);
        step();
        for (GameKey k : keys)
            Input::setKey(ctx->keyCodes[valueOf(k)], false);
    }

    // One frame of the screen machine (without its drawing), ms after the
    // previous one, with these keys pressed; the screen it leaves.
    GameScreen step(std::initializer_list<GameKey> keys = {}, uint32_t ms = 16)
    {
        frameWith(keys, [&] { Game::advanceFrame(*ctx); }, ms);
        return ctx->screen;
    }

    // Fills board row `row` from ten characters: '.' empty, a digit its kind.
    void setRow(int row, const char* cells)
    {
        for (int c = 0; c < 10; ++c)
            ctx->gameState.board[row][c] = int16_t(cells[c] == '.' ? 0 : cells[c] - '0');
    }

    // A full row with one gap at column `gap` (-1: no gap).
    void fillRow(int row, int gap = -1)
    {
        for (int c = 0; c < 10; ++c)
            ctx->gameState.board[row][c] = int16_t(c == gap ? 0 : 1);
    }

    // Puts a piece of kind on the board as the falling one, its gravity count
    // starting now.
    void placePiece(int kind, int x, int y)
    {
        GameState& s = ctx->gameState;
        s.currentKind = kind;
        std::memcpy(s.currentPiece, Game::pieceShapes[kind], sizeof s.currentPiece);
        s.pieceX = x;
        s.pieceY = y;
        s.gravityElapsedMs = 0;
        ctx->screenTimer.reset();
        ctx->playState = PlayState::Falling;
    }

    int filledCells() const
    {
        int n = 0;
        for (const auto& row : ctx->gameState.board)
            for (int16_t cell : row)
                n += cell != 0;
        return n;
    }

    TempDir saveDir;
    std::unique_ptr<GameContext> ctx;
};

} // namespace GameTest
