// frames.cpp -- CPU per frame of every screen the game shows (preload and
// logo, the menu and its submenus, normal and mini play with a scripted game
// and with its overlays, the score-203 and game-over pictures, high scores,
// both statistics pages, challenges, help, themes, language, pad set-up, and
// the online screens: the ranking's table, searching, empty and unreachable
// pictures, the upload and download waits) beside the floor of a frame that
// only clears and swaps and a reference screen of 60 sprites, all in the
// game's window (480 x 272, its multisampling wish of 8) in one run.
// Run under Xvfb: with LP_NUM_THREADS=0 (set here) llvmpipe draws on this
// thread, so the thread's CPU time is the frame's whole cost. Every row runs
// blocks of reference frames between blocks of its own, and x_reference is the
// median of its blocks' CPU over the reference's, so a loaded machine slows
// both alike.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/core/timer.h"
#include "engine/graphics/image.h"
#include "engine/graphics/material.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/graphics/window.h"
#include "engine/platform/clock.h"
#include "engine/platform/fake/dialogs.h"
#include "game/callbacks.h"
#include "game/context.h"
#include "game/menu.h"
#include "game/overlays.h"
#include "game/play_popups.h"
#include "game/random.h"
#include "game/ranking.h"
#include "game_setup.h"
#include "scripted_player.h"
#include "screen_states.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
        // The boxes some screens open (the pad set-up's notice, the end of an
        // exchange) are answered at once rather than wait for a player.
        Platform::scriptDialogs(true);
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

// TM_BENCH_FRAMES, when set, fixes the timed frames of every row (for a
// count of instructions, which needs few); 0 when not set.
int64_t fixedFrames()
{
    static const int64_t n = std::getenv("TM_BENCH_FRAMES") ? std::atoll(std::getenv("TM_BENCH_FRAMES")) : 0;
    return n > 0 ? n : 0;
}

// The untimed frames after a screen's entry: fewer with fixed frames, as long
// as those, so that a count under a slow tool stays short.
int warmUpFrames() { return fixedFrames() > 0 ? int(std::min<int64_t>(kWarmUp, fixedFrames())) : kWarmUp; }

// The timed frames of a row and of the reference blocks go through these,
// and every row ends in rowDone, so that an instruction count can tell them
// apart: under valgrind --tool=callgrind --dump-after=rowDone, each row's
// dump holds the inclusive counts of countedFrame and countedReferenceBlock
// (see frames_counts.sh). The machine's load decides nothing in them.
__attribute__((noinline)) void countedFrame(const std::function<void()>& frame) { frame(); }

__attribute__((noinline)) void countedReferenceBlock()
{
    for (int i = 0; i < kBlock; ++i)
        reference().frame();
}

__attribute__((noinline)) void rowDone() { benchmark::ClobberMemory(); }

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
    for (int i = 0; i < warmUpFrames(); ++i) {
        frame();
        reference().frame();
    }
    double own = 0, ref = 0, block = 0;
    int64_t frames = 0, refFrames = 0;
    std::vector<double> ratios;
    auto referenceBlock = [&] {
        const double t0 = threadSeconds();
        countedReferenceBlock();
        const double spent = threadSeconds() - t0;
        ref += spent;
        refFrames += kBlock;
        if (spent > 0)
            ratios.push_back(block / spent);
        block = 0;
    };
    for (auto _ : state) {
        const double t0 = threadSeconds();
        countedFrame(frame);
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
    rowDone();
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    state.counters["samples"] = samples;
    state.counters["blocks"] = double(n);
    state.counters["reference_us"] = ref / double(refFrames) * 1e6;
    state.counters["x_reference"] = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
}

// Every row starts from the same player, on no submenu and without the
// service, which the online rows set up themselves. Ten seconds pass first,
// so that no popup or icon a row before started is still showing.
void startRow()
{
    GameContext& ctx = Game::context();
    Platform::advanceDrivenClock(10'000'000);
    BenchGame::giveProgress(ctx);
    Game::currentSubmenu() = 0;
    ctx.menuCursor = 1;
    ctx.serviceHost.clear();
    ctx.serverMessage.clear();
    ctx.tcpClient.close();
}

// What a row does before each of its frames to keep its screen showing; the
// key to press in the frame, if any.
using Keep = std::function<std::optional<GameKey>()>;

// A screen of the game: enter puts the game on it, running its entry frame
// (untimed), then each frame is kept there by keep.
void screenRow(benchmark::State& state, const std::function<void()>& enter, const Keep& keep)
{
    measure(
        state,
        [&enter] {
            startRow();
            enter();
        },
        [&keep] { gameFrame(keep()); });
}

// Enters the screen through its entry frame.
void enterScreen(GameScreen entry)
{
    Game::context().screen = entry;
    gameFrame();
}

std::optional<GameKey> stay() { return std::nullopt; }

// A screen that leaves by itself once its timer passes ms: the timer starts
// again before that, so the row shows the screen's whole course, again and again.
Keep restartBefore(uint32_t ms)
{
    return [ms]() -> std::optional<GameKey> {
        Timer& t = Game::context().screenTimer;
        if (t.elapsedMs() + 2 * uint32_t(kFrameMicros / 1000) >= ms)
            t.reset();
        return std::nullopt;
    };
}

// Play, with the scripted player: a game lost is started again at once.
// With overlays, the popups of play come one after another through their five
// kinds, each shown through its course, beside the popups of a challenge and
// of a feature, the audio icons and the running character.
void playRow(benchmark::State& state, bool normal, bool overlays)
{
    BenchGame::ScriptedPlayer player;
    int64_t frame = 0;
    uint32_t lines = 0;
    screenRow(
        state,
        [normal, overlays, &lines] {
            GameContext& ctx = Game::context();
            if (overlays)
                ctx.statistics.runningSeconds = 7200;
            lines = ctx.statistics.lines;
            BenchGame::ScriptedPlayer::newGame(ctx, normal);
        },
        [&player, &frame, normal, overlays] {
            GameContext& ctx = Game::context();
            if (ctx.screen != GameScreen::Playing)
                BenchGame::ScriptedPlayer::newGame(ctx, normal);
            if (overlays) {
                // Six seconds an announce, two the audio icons, on the driven clock.
                const int64_t n = frame++;
                bool shown = false;
                for (int k = 1; k <= 5; ++k)
                    shown = shown || Game::popupActive(PlayPopup(k));
                if (!shown)
                    Game::playPopup(ctx, PlayPopup(1 + n % 5), true);
                if (n % 360 == 0) {
                    Game::challengePopup(ctx, Challenge(1 + n / 360 % 12), true);
                    Game::featurePopup(ctx, Feature(1 + n / 360 % 4), true);
                }
                if (n % 120 == 0)
                    Game::audioIcons(ctx, true);
            }
            return player.nextKey(ctx);
        });
    state.counters["lines"] = Game::context().statistics.lines - lines;
}

void enterScore203()
{
    BenchGame::stackAtScore203(Game::context());
    enterScreen(GameScreen::Score203Enter);
}

// The menu with its submenu opened (0: the root list), the second entry highlighted.
void menuRow(benchmark::State& state, int32_t submenu)
{
    screenRow(
        state,
        [submenu] {
            Game::currentSubmenu() = submenu;
            enterScreen(GameScreen::MenuEnter);
            Game::context().menuCursor = 2;
        },
        stay);
}

// The service stand-in of the online rows: it takes requests and never answers.
BenchGame::SilentService& silentService()
{
    static BenchGame::SilentService service;
    return service;
}

void goOnline() { BenchGame::goOnline(Game::context(), silentService()); }

// The ranking screen as an ended request leaves it: the table text of a
// 500-player ranking held (shown again on entry, as on a return to the
// screen), or no table (none held, or no service reached).
void rankingRow(benchmark::State& state, bool table, bool unreachable)
{
    screenRow(
        state,
        [table, unreachable] {
            GameContext& ctx = Game::context();
            Game::RankingState& s = Game::rankingState();
            s = Game::RankingState{};
            if (table) {
                s.status = BenchGame::rankingText(500, 0);
                s.noTable = false;
                enterScreen(GameScreen::RankingEnter);
                return;
            }
            s.unreachable = unreachable;
            Game::buildRankingHeader(ctx);
            Game::rebuildRankingTextures(ctx);
            enterScreen(GameScreen::Ranking);
        },
        stay);
}

// The ranking asked for, its answer never coming: Start asks again should the
// request end.
void rankingSearchingRow(benchmark::State& state)
{
    screenRow(
        state,
        [] {
            goOnline();
            Game::rankingState() = Game::RankingState{};
            enterScreen(GameScreen::RankingEnter);
        },
        []() -> std::optional<GameKey> {
            const int r = Game::rankingState().requestState;
            if (r == 1 || r == 2)
                return std::nullopt;
            return GameKey::Start;
        });
}

// An upload or download waiting for its answer: entered again should it end.
void transferRow(benchmark::State& state, GameScreen entry, GameScreen waiting)
{
    screenRow(
        state,
        [entry] {
            goOnline();
            enterScreen(entry);
        },
        [entry, waiting]() -> std::optional<GameKey> {
            GameContext& ctx = Game::context();
            if (ctx.screen != waiting) {
                ctx.gameState.lastRequestTime = 0;
                ctx.screen = entry;
            }
            return std::nullopt;
        });
}

void registerRows()
{
    // Three seconds a row give some forty block pairs: a median finer than the
    // tenths the goals are set in.
    auto unit = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond);
        if (fixedFrames() > 0)
            b->Iterations(fixedFrames());
        else
            b->MinTime(3.0);
    };
    auto row = [&unit](const char* name, const std::function<void(benchmark::State&)>& run) {
        unit(benchmark::RegisterBenchmark(name, run));
    };
    // A screen entered through its entry screen and shown as it is.
    auto screen = [&row](const char* name, GameScreen entry) {
        row(name, [entry](benchmark::State& s) { screenRow(s, [entry] { enterScreen(entry); }, stay); });
    };
    row("Floor/ClearAndSwap", [](benchmark::State& s) { measure(s, [] {}, clearAndSwap); });
    row("Reference/60Sprites", [](benchmark::State& s) { measure(s, [] {}, [] { reference().frame(); }); });
    // The preload's bar at its end: the update finds everything loaded.
    row("Game/Preloading", [](benchmark::State& s) {
        auto preloading = [] {
            Game::context().screen = GameScreen::Preloading;
            return std::optional<GameKey>();
        };
        screenRow(s, [] { enterScreen(GameScreen::Preloading); }, preloading);
    });
    row("Game/Logo", [](benchmark::State& s) {
        screenRow(
            s,
            [] {
                Game::context().screenTimer.reset();
                enterScreen(GameScreen::Logo);
            },
            restartBefore(3000));
    });
    row("Game/Menu", [](benchmark::State& s) { menuRow(s, 0); });
    row("Game/MenuNew", [](benchmark::State& s) { menuRow(s, valueOf(Game::MenuEntry::New)); });
    row("Game/MenuStats", [](benchmark::State& s) { menuRow(s, valueOf(Game::MenuEntry::Stats)); });
    row("Game/MenuOptions", [](benchmark::State& s) { menuRow(s, valueOf(Game::MenuEntry::Options)); });
    row("Game/MenuOnline", [](benchmark::State& s) { menuRow(s, valueOf(Game::MenuEntry::Online)); });
    row("Game/Play", [](benchmark::State& s) { playRow(s, true, false); });
    row("Game/PlayMini", [](benchmark::State& s) { playRow(s, false, false); });
    row("Game/PlayOverlays", [](benchmark::State& s) { playRow(s, true, true); });
    row("Game/Score203", [](benchmark::State& s) { screenRow(s, enterScore203, restartBefore(6000)); });
    row("Game/GameOver", [](benchmark::State& s) {
        screenRow(s, [] { enterScreen(GameScreen::GameOverEnter); }, restartBefore(3000));
    });
    screen("Game/HighScores", GameScreen::HighScoresEnter);
    screen("Game/GeneralStats", GameScreen::GeneralStatsEnter);
    screen("Game/LastGameStats", GameScreen::LastGameStatsEnter);
    screen("Game/Challenges", GameScreen::ChallengesEnter);
    screen("Game/Help", GameScreen::HelpEnter);
    screen("Game/Themes", GameScreen::ThemesEnter);
    screen("Game/Language", GameScreen::LanguageEnter);
    screen("Game/PadSetup", GameScreen::PadSetupEnter);
    row("Online/RankingTable", [](benchmark::State& s) { rankingRow(s, true, false); });
    row("Online/RankingSearching", rankingSearchingRow);
    row("Online/RankingEmpty", [](benchmark::State& s) { rankingRow(s, false, false); });
    row("Online/RankingUnreachable", [](benchmark::State& s) { rankingRow(s, false, true); });
    row("Online/UploadWait", [](benchmark::State& s) { transferRow(s, GameScreen::UploadEnter, GameScreen::Upload); });
    row("Online/DownloadWait",
        [](benchmark::State& s) { transferRow(s, GameScreen::DownloadEnter, GameScreen::Download); });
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
