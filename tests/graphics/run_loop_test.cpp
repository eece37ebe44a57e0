// The run loop on a fake window system: results 2 and 4, the inactive window,
// one message per iteration. The fake stands behind the platform's window
// functions; GL calls go to no context and do nothing.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/graphics/window.h"
#include "engine/platform/clock.h"
#include "engine/platform/messages.h"
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Platform;

int g_windowsMade = 0;
bool g_failWindow = false;
int g_token = 0;

void* fakeCreateWindow(const char*, int, int, int)
{
    if (g_failWindow)
        return nullptr;
    ++g_windowsMade;
    return &g_token;
}
void* fakeCreateContext(void* window) { return window; }
bool fakeMakeCurrent(void*, void*) { return true; }
void* fakeCurrent() { return nullptr; }
void fakeDrop(void*) {}
bool fakeSwap(void* window) { return window != nullptr; }
void fakeBounds(void*, int, int, int, int) {}
void fakeMinimum(void*, int, int) {}
void fakeClientSize(void*, int& w, int& h) { w = h = 0; }
void fakeDesktop(int& w, int& h)
{
    w = 1280;
    h = 1024;
}

const WindowBackend kFake = {
    fakeCreateWindow, fakeCreateContext, fakeMakeCurrent, fakeCurrent, fakeCurrent, fakeDrop,
    fakeDrop, fakeDrop, fakeSwap, fakeBounds, fakeMinimum, fakeClientSize, fakeDesktop,
};

struct Record {
    int inits = 0;
    int exits = 0;
    bool quitAtInit = true;
    std::vector<int32_t> deltas;
    std::vector<int> keysDownAtFrame;
    std::vector<int> framesAtFocus;
    int stopAfter = 1;
};
Record g_rec;

int onInit()
{
    ++g_rec.inits;
    g_rec.quitAtInit = App::quitting();
    return 0;
}
void onExit() { ++g_rec.exits; }
void onFrame(int32_t ms)
{
    g_rec.deltas.push_back(ms);
    int down = 0;
    for (bool k : Input::raw().keyDown)
        down += k;
    g_rec.keysDownAtFrame.push_back(down);
    if (int(g_rec.deltas.size()) >= g_rec.stopAfter)
        App::quit();
}
// Ten seconds pass while the window is inactive.
void onFocus(bool inactive)
{
    g_rec.framesAtFocus.push_back(int(g_rec.deltas.size()));
    if (inactive)
        advanceDrivenClock(10'000'000);
}

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fake stays for the whole program: the window object lives until exit.
        setWindowBackend(&kFake);
        g_failWindow = false;
        g_rec = Record{};
        Input::raw() = RawInput{};
        clearPostedMessages();
        App::setInactive(false);
        App::setFocusCallback(nullptr);
    }
    void TearDown() override
    {
        driveClock(false);
        App::setFocusCallback(nullptr);
        clearPostedMessages();
    }
    int run() { return App::run(0, nullptr, onInit, onFrame, onExit); }
};

TEST_F(RunLoopTest, NoFrameCallbackReturns2AndOpensNothing)
{
    int made = g_windowsMade;
    EXPECT_EQ(App::run(0, nullptr, onInit, nullptr, onExit), 2);
    EXPECT_EQ(App::runTitled("Titled", 0, nullptr, onInit, nullptr, onExit), 2);
    EXPECT_STREQ(App::title(), "Titled"); // the title is set before the check
    EXPECT_EQ(g_windowsMade, made);
    EXPECT_EQ(g_rec.inits + g_rec.exits, 0);
}

TEST_F(RunLoopTest, FailedWindowReturns4WithoutInit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Creation is tried once per process, so the failure runs in a child.
    EXPECT_EXIT(
        {
            g_failWindow = true;
            int result = App::run(0, nullptr, onInit, onFrame, onExit);
            std::exit(result == 4 && g_rec.inits == 0 && g_rec.exits == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RunLoopTest, SecondRunReusesTheWindowAndClearsQuitBeforeInit)
{
    char arg0[] = "prog";
    char* argv[] = {arg0, nullptr};
    App::quit();
    EXPECT_EQ(App::run(1, argv, onInit, onFrame, onExit), 0);
    int made = g_windowsMade;
    EXPECT_GE(made, 1);
    EXPECT_STREQ(App::argv(0), "prog");
    EXPECT_EQ(App::fps(), 60u);
    App::quit();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(g_windowsMade, made);
    EXPECT_EQ(g_rec.inits, 2);
    EXPECT_EQ(g_rec.exits, 2);
    EXPECT_FALSE(g_rec.quitAtInit);
    EXPECT_EQ(g_rec.deltas.size(), 2u); // the frame that set the quit flag still ran
}

// A run that ends on a failure ends with the status it was given; the next
// run starts from 0 again.
TEST_F(RunLoopTest, QuitWithStatusIsTheRunsResult)
{
    struct Failing {
        static void frame(int32_t) { App::quitWithStatus(3); }
    };
    EXPECT_EQ(App::run(0, nullptr, onInit, Failing::frame, onExit), 3);
    EXPECT_EQ(g_rec.exits, 1) << "the exit callback still runs";
    EXPECT_EQ(run(), 0);
}

TEST_F(RunLoopTest, InactiveWindowDrawsNothingAndItsTimeIsNotHandedOn)
{
    driveClock(true);
    setDrivenClock(0, 0);
    App::setFocusCallback(onFocus);
    postMessage({MSG_ACTIVATE, 0, 0});
    postMessage({MSG_KEYDOWN, 'X', 0});
    postMessage({MSG_ACTIVATE, 1, 0});
    g_rec.stopAfter = 2;
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(g_rec.framesAtFocus.size(), 2u);
    EXPECT_EQ(g_rec.framesAtFocus[1], 0); // no frame while inactive
    ASSERT_EQ(g_rec.deltas.size(), 2u);
    for (int32_t d : g_rec.deltas)
        EXPECT_LT(d, 100);
}

TEST_F(RunLoopTest, QueuedMessagesAreWorkedOffOnePerIteration)
{
    for (int i = 0; i < 10; ++i)
        postMessage({MSG_KEYDOWN, uint64_t('A' + i), 0});
    g_rec.stopAfter = 12;
    EXPECT_EQ(run(), 0);
    std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10};
    EXPECT_EQ(g_rec.keysDownAtFrame, expected);
}

TEST_F(RunLoopTest, FrameDeltasFollowTheClockAcrossTheTimerWrap)
{
    // The first frame takes almost 72 minutes, so the loop's 32-bit microsecond
    // timer wraps during the next ones; then 16.6 ms per frame.
    driveClock(true);
    setDrivenClock(0, 0);
    g_rec.stopAfter = 8;
    struct Tick {
        static void frame(int32_t ms)
        {
            advanceDrivenClock(g_rec.deltas.empty() ? 4'294'960'000 : 16'600);
            onFrame(ms);
        }
    };
    EXPECT_EQ(App::run(0, nullptr, nullptr, Tick::frame, nullptr), 0);
    ASSERT_EQ(g_rec.deltas.size(), 8u);
    EXPECT_EQ(g_rec.deltas[0], 0);
    EXPECT_NEAR(g_rec.deltas[1], 4'294'960, 1);
    for (size_t i = 2; i < g_rec.deltas.size(); ++i) {
        EXPECT_GE(g_rec.deltas[i], 16) << i;
        EXPECT_LE(g_rec.deltas[i], 17) << i;
    }
}

} // namespace
