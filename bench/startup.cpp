// startup.cpp -- CPU from process start to the game's logo (window and
// context with the multisample search, save, sound, network, every pack
// loaded and every picture uploaded) against a process that only opens a
// bare SDL window with a GL context of the same size and sample count and
// presents one frame. Both are this program started again in a child mode,
// one after the other; each child reports its own CPU time (all threads,
// from exec) when it gets there. Run under Xvfb; LP_NUM_THREADS=0 is set here.
// A game that draws nothing while its window lacks the focus never gets there
// on a display where it loses it for good: each child is given a time, and
// the row ends with the reason when one runs out.
#include "engine/core/app.h"
#include "engine/graphics/screen.h"
#include "game/callbacks.h"
#include "game/context.h"
#include "game/entry.h"
#include "game_setup.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kGameMode = "--startup-child=game";
constexpr const char* kBareMode = "--startup-child=bare";
// A child that has not reported by then is stopped: either gets there in
// well under a second of its own CPU.
constexpr int kChildSeconds = 30;

double cpuMsSinceStart()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// What a child prints for its parent, then it leaves at once (the game's
// sound threads are not wound down).
[[noreturn]] void report(double cpuMs, int samples)
{
    std::printf("cpu_ms=%f samples=%d\n", cpuMs, samples);
    std::fflush(stdout);
    _exit(0);
}

int samplesNow()
{
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    return samples;
}

// The game's frame callback, ending the run on the frame that reaches the logo.
void frameUntilLogo(int32_t deltaMs)
{
    Game::frameCallback(deltaMs);
    if (Game::context().screen == GameScreen::Logo)
        report(cpuMsSinceStart(), samplesNow());
}

// The game's activation callback, telling the parent first: while inactive
// the game draws no frame, so a window that lost the focus for good is why
// the logo never comes.
void focusChanged(bool inactive)
{
    std::printf("focus=%s\n", inactive ? "lost" : "gained");
    std::fflush(stdout);
    Game::activationCallback(inactive);
}

// The game as its entry point starts it, with its packs and its save folder
// given by the parent.
int gameChild(int argc, char** argv, const std::string& packs, const std::string& saves)
{
    if (!BenchGame::useFolders(packs, saves))
        return 3;
    App::instance();
    Screen::instance();
    Game::context();
    char title[64];
    std::snprintf(title, sizeof title, "T-Melquist v%s", Game::kVersion);
    App::setTitle(title);
    Screen::setSize(480, 272);
    Screen::setMultisample(true, 8);
    App::setFocusCallback(focusChanged);
    App::run(argc, argv, Game::initCallback, frameUntilLogo, nullptr);
    return 4;  // reached only when the game ended before its logo
}

// A bare window and context: the least any program drawing with GL pays.
int bareChild(int samples)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 3;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 480, 272,
                                          SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window))
        return 4;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    report(cpuMsSinceStart(), samplesNow());
}

struct ChildResult {
    double cpuMs = -1;
    int samples = 0;
    std::string failure;  // why there is no report
};

// Why a child that printed text did not report within its time.
std::string lateReason(const std::string& text)
{
    const std::string seconds = std::to_string(kChildSeconds) + " s";
    const size_t lost = text.rfind("focus=lost"), gained = text.rfind("focus=gained");
    if (lost != std::string::npos && (gained == std::string::npos || gained < lost))
        return "the game's window lost the focus and did not get it back in " + seconds +
               "; the game draws nothing while inactive (give it a display where it keeps the focus)";
    return "no report in " + seconds + "; stopped";
}

// Runs this program in a child mode and reads its report, giving it
// kChildSeconds to come.
ChildResult runChild(const std::vector<std::string>& args)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        std::string self = "/proc/self/exe";
        argv.push_back(self.data());
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return {-1, 0, "cannot start a child"};
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kChildSeconds);
    std::string text;
    bool late = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{out[0], POLLIN, 0};
        const int polled = left > 0 ? poll(&ready, 1, int(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            late = true;
            break;
        }
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
    }
    close(out[0]);
    if (late)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ChildResult result;
    const size_t at = text.find("cpu_ms=");
    if (at != std::string::npos)
        std::sscanf(text.c_str() + at, "cpu_ms=%lf samples=%d", &result.cpuMs, &result.samples);
    else if (late)
        result.failure = lateReason(text);
    else if (WIFEXITED(status))
        result.failure = "ended with code " + std::to_string(WEXITSTATUS(status)) + " before its report";
    else
        result.failure = "ended by signal " + std::to_string(WTERMSIG(status)) + " before its report";
    return result;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each iteration starts the game to its logo, then a bare window of the
// sample count the game's window got; the row's time is the game's CPU.
void BM_GameToLogoVsBareWindow(benchmark::State& state)
{
    const std::string packs = BenchGame::packFolder();
    BenchGame::SaveFolder folder;
    const std::string saves = folder.path();
    if (packs.empty() || saves.empty()) {
        state.SkipWithError("no packs beside the benchmarks (build them, or set TM_BENCH_PACKS)");
        return;
    }
    std::vector<double> game, bare, ratio;
    for (auto _ : state) {
        const ChildResult g = runChild({kGameMode, packs, saves});
        const ChildResult b = g.cpuMs < 0 ? ChildResult{} : runChild({kBareMode, std::to_string(g.samples)});
        if (g.cpuMs < 0 || b.cpuMs < 0) {
            const std::string why = g.cpuMs < 0 ? "the game: " + g.failure : "the bare window: " + b.failure;
            std::fprintf(stderr, "bench_startup: %s\n", why.c_str());
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(g.cpuMs * 1e-3);
        game.push_back(g.cpuMs);
        bare.push_back(b.cpuMs);
        ratio.push_back(g.cpuMs / b.cpuMs);
        state.counters["samples"] = g.samples;
    }
    state.counters["game_ms"] = median(game);
    state.counters["bare_ms"] = median(bare);
    state.counters["x_bare"] = median(ratio);
}
BENCHMARK(BM_GameToLogoVsBareWindow)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // llvmpipe reads this when a context is made; the children inherit it.
    setenv("LP_NUM_THREADS", "0", 1);
    if (argc > 3 && std::strcmp(argv[1], kGameMode) == 0)
        return gameChild(argc, argv, argv[2], argv[3]);
    if (argc > 2 && std::strcmp(argv[1], kBareMode) == 0)
        return bareChild(std::atoi(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
