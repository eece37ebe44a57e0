// frames.cpp -- CPU per frame of the game's own screens (menu, play with a
// scripted game, high scores, both statistics pages) beside the floor of a
// frame that only clears and swaps and a reference screen of 60 sprites, all
// in the game's window (480 x 272, its multisampling wish of 8) in one run.
// Run under Xvfb: with LP_NUM_THREADS=0 (set here) llvmpipe draws on this
// thread, so the thread's CPU time is the frame's whole cost. Every row runs
// blocks of reference frames between blocks of its own, and x_reference is the
// median of its blocks' CPU over the reference's, so a loaded machine slows
// both alike.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/graphics/image.h"
#include "engine/graphics/material.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/window.h"
#include "engine/platform/clock.h"
#include "game/callbacks.h"
#include "game/context.h"
#include "game/random.h"
#include "game_setup.h"
#include "scripted_player.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int64_t kFrameMicros = 16667;  // the driven clock moves 60 frames a second
constexpr int kBlock = 8;                // frames of a row between two reference blocks
constexpr int kWarmUp = 30;              // untimed frames after a screen's entry
constexpr int kReferenceColumns = 10, kReferenceRows = 6;

double threadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The reference screen: 60 textured sprites of a 64 x 64 picture tiling the
// window once, each placed again and drawn every frame the engine's way.
class ReferenceScreen {
public:
    ReferenceScreen()
    {
        Image image;
        image.create(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                image.pixels()[y * 64 + x] = 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | 0x80;
        texture_.setImage(&image);
        material_.setTexture(&texture_);
        for (int i = 0; i < kReferenceColumns * kReferenceRows; ++i) {
            Sprite& s = sprites_[i];
            s.makeQuad();
            s.setMaterial(&material_);
            s.setLayer(float(i % 11));
            s.setScreenSize(Sprite::aspect() / kReferenceColumns, 1.0f / kReferenceRows, false);
        }
    }

    void frame()
    {
        Window::beginFrame(Screen::window());
        for (int i = 0; i < kReferenceColumns * kReferenceRows; ++i) {
            const float x = float(i % kReferenceColumns) * Sprite::aspect() / kReferenceColumns;
            const float y = float(i / kReferenceColumns) / kReferenceRows;
            sprites_[i].setScreenPosition(x, y, true);
            sprites_[i].draw();
        }
        Window::swapBuffers();
    }

private:
    Texture texture_;
    Material material_;
    Sprite sprites_[kReferenceColumns * kReferenceRows];
};

// One iteration of the run loop for the game, on the driven clock, with key
// pressed during the frame.
void gameFrame(std::optional<GameKey> key = std::nullopt)
{
    GameContext& ctx = Game::context();
    if (key)
        Input::setKey(ctx.keyCodes[valueOf(*key)], true);
    Platform::advanceDrivenClock(kFrameMicros);
    Window::beginFrame(Screen::window());
    Game::frameCallback(int32_t(kFrameMicros / 1000));
    Window::swapBuffers();
    if (key)
        Input::setKey(ctx.keyCodes[valueOf(*key)], false);
}

void clearAndSwap()
{
    Window::beginFrame(Screen::window());
    Window::swapBuffers();
}

BenchGame::SaveFolder& saveFolder()
{
    static BenchGame::SaveFolder folder;
    return folder;
}

// The game's window and the game itself up to the logo, every pack loaded;
// an error message, or empty once ready.
const char* startGame()
{
    static const char* error = [] () -> const char* {
        const std::string packs = BenchGame::packFolder(), saves = saveFolder().path();
        if (packs.empty() || saves.empty())
            return "no packs beside the benchmarks (build them, or set TM_BENCH_PACKS)";
        if (!BenchGame::useFolders(packs, saves))
            return "cannot use the pack folder";
        Platform::driveClock(true);
        Platform::setDrivenClock(1'000'000'000, 1'000'000);
        Screen::setSize(480, 272);
        Screen::setMultisample(true, 8);
        if (!Window::createOnce())
            return "no window (run under a display)";
        Game::initCallback();
        Game::setRandomSource(BenchGame::scriptedRandom);
        GameContext& ctx = Game::context();
        for (int i = 0; i < 200 && ctx.screen != GameScreen::Logo && !App::quitting(); ++i)
            gameFrame();
        return ctx.screen == GameScreen::Logo ? nullptr : "the game did not reach its logo";
    }();
    return error;
}

ReferenceScreen& reference()
{
    static ReferenceScreen screen;
    return screen;
}

// Times frame() per iteration, with a block of reference frames (untimed in
// the row) after every kBlock of them. The first frames of a screen upload
// its pictures and have llvmpipe compile code for new drawing states: they
// run untimed, so that the rows compare frames as they go on. x_reference is
// the median, over the blocks, of a block's CPU over the reference block run
// right after it: a slow spell of the machine moves one block pair, not the
// row, and the reference row read against itself stays near 1.
void measure(benchmark::State& state, const std::function<void()>& enter, const std::function<void()>& frame)
{
    if (const char* error = startGame()) {
        state.SkipWithError(error);
        return;
    }
    enter();
    for (int i = 0; i < kWarmUp; ++i) {
        frame();
        reference().frame();
    }
    double own = 0, ref = 0, block = 0;
    int64_t frames = 0, refFrames = 0;
    std::vector<double> ratios;
    auto referenceBlock = [&] {
        const double t0 = threadSeconds();
        for (int i = 0; i < kBlock; ++i)
            reference().frame();
        const double spent = threadSeconds() - t0;
        ref += spent;
        refFrames += kBlock;
        if (spent > 0)
            ratios.push_back(block / spent);
        block = 0;
    };
    for (auto _ : state) {
        const double t0 = threadSeconds();
        frame();
        const double spent = threadSeconds() - t0;
        own += spent;
        block += spent;
        if (++frames % kBlock == 0) {
            state.PauseTiming();
            referenceBlock();
            state.ResumeTiming();
        }
    }
    if (ratios.empty()) {
        block = own * kBlock / double(std::max<int64_t>(frames, 1));
        referenceBlock();
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    state.counters["samples"] = samples;
    state.counters["blocks"] = double(n);
    state.counters["reference_us"] = ref / double(refFrames) * 1e6;
    state.counters["x_reference"] = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

// A screen of the game: its entry frame (untimed), then its frames.
void screenRow(benchmark::State& state, GameScreen entry)
{
    measure(
        state,
        [entry] {
            Game::context().screen = entry;
            gameFrame();
        },
        [] { gameFrame(); });
}

// Play, with the scripted player: a game lost is started again at once.
void playRow(benchmark::State& state)
{
    BenchGame::ScriptedPlayer player;
    measure(
        state, [] { BenchGame::ScriptedPlayer::newGame(Game::context()); },
        [&player] {
            GameContext& ctx = Game::context();
            if (ctx.screen != GameScreen::Playing)
                BenchGame::ScriptedPlayer::newGame(ctx);
            gameFrame(player.nextKey(ctx));
        });
    state.counters["lines"] = Game::context().statistics.lines;
}

void registerRows()
{
    // Three seconds a row give some forty block pairs: a median finer than the
    // tenths the goals are set in.
    auto unit = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->MinTime(3.0); };
    unit(benchmark::RegisterBenchmark("Floor/ClearAndSwap", [](benchmark::State& s) { measure(s, [] {}, clearAndSwap); }));
    unit(benchmark::RegisterBenchmark("Reference/60Sprites",
                                      [](benchmark::State& s) { measure(s, [] {}, [] { reference().frame(); }); }));
    unit(benchmark::RegisterBenchmark("Game/Menu", screenRow, GameScreen::MenuEnter));
    unit(benchmark::RegisterBenchmark("Game/Play", playRow));
    unit(benchmark::RegisterBenchmark("Game/HighScores", screenRow, GameScreen::HighScoresEnter));
    unit(benchmark::RegisterBenchmark("Game/GeneralStats", screenRow, GameScreen::GeneralStatsEnter));
    unit(benchmark::RegisterBenchmark("Game/LastGameStats", screenRow, GameScreen::LastGameStatsEnter));
}

} // namespace

int main(int argc, char** argv)
{
    // llvmpipe reads this when the context is made: all drawing on this thread.
    setenv("LP_NUM_THREADS", "0", 1);
    registerRows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    saveFolder().remove();
    // The game's threads (music, sound) are not wound down: leave at once.
    _exit(0);
}
