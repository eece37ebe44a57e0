// The application object's process-wide state.
#include "engine/core/app.h"
#include "engine/platform/clock.h"
#include "engine/platform/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char kDefaultTitle[] = "Brovak Game Engine\xA9 - App.";

TEST(App, ArgvIsBoundedByArgc)
{
    char a0[] = "prog", a1[] = "/resWriter";
    char* args[] = {a0, a1, nullptr};
    App::setArgs(2, args);
    EXPECT_STREQ(App::argv(0), "prog");
    EXPECT_STREQ(App::argv(1), "/resWriter");
    EXPECT_EQ(App::argv(2), nullptr);
    // Any index at or past argc gives null, even the largest unsigned one.
    EXPECT_EQ(App::argv(0xFFFFFFFFu), nullptr);
    App::setArgs(0, nullptr);
    EXPECT_EQ(App::argv(0), nullptr);
}

TEST(App, FrameRateAndPeriod)
{
    // The period is 1'000'000 / fps, truncated: 60 gives 16666 and 144 gives 6944. fps 0 gives a
    // period of 0 instead of dividing by zero.
    struct Case { uint32_t fps; int32_t period; } cases[] = {
        {0, 0}, {1, 1000000}, {60, 16666}, {30, 33333}, {144, 6944},
    };
    for (auto c : cases) {
        App::setFps(c.fps);
        EXPECT_EQ(App::fps(), c.fps);
        EXPECT_EQ(App::framePeriod(), c.period) << c.fps;
    }
    // init() sets the rate to 60 whatever was set before.
    EXPECT_TRUE(App::init());
    EXPECT_EQ(App::fps(), 60u);
    EXPECT_EQ(App::framePeriod(), 16666);
}

// Kept in one test: the title is process-wide and its default is given once.
TEST(App, TitleRules)
{
    // The escape counts as one byte, so the title's 26 characters fit well under the 127 cap.
    EXPECT_EQ(std::strlen(kDefaultTitle), 26u);
    EXPECT_STREQ(App::title(), kDefaultTitle);
    // A null or empty title is ignored and the previous title stays.
    App::setTitle(nullptr);
    EXPECT_STREQ(App::title(), kDefaultTitle);
    App::setTitle("");
    EXPECT_STREQ(App::title(), kDefaultTitle);

    std::string t127(127, 'x'), t128(128, 'y'), t300(300, 'z');
    App::setTitle(t127.c_str());
    EXPECT_EQ(std::string(App::title()), t127);
    // Titles are capped at 127 characters. setTitleAndGet returns the stored, truncated copy.
    EXPECT_EQ(std::string(App::setTitleAndGet(t128.c_str())), t128.substr(0, 127));
    App::setTitle(t300.c_str());
    EXPECT_EQ(std::string(App::title()), t300.substr(0, 127));
    App::setTitle("short");
    EXPECT_STREQ(App::title(), "short");
    App::setTitle("");
    EXPECT_STREQ(App::title(), "short");
    App::setTitle(kDefaultTitle); // the process as the test found it
}

TEST(App, FolderOfPath)
{
    // The folder is everything up to and including the last '/', and empty when there is none.
    struct Case { const char* path; const char* folder; } cases[] = {
        {"tmelquist", ""},
        {"", ""},
        {"/usr/games/tmelquist", "/usr/games/"},
        {"/tmelquist", "/"},
        {"a/b/", "a/b/"},
    };
    for (auto c : cases)
        EXPECT_EQ(App::folderOfPath(c.path), c.folder) << c.path;
}

TEST(App, DirectoryIsTheTestProgramsFolderAndCached)
{
    // The directory is absolute and ends with '/'. A second call returns the same string.
    std::string first = App::directory();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '/');
    EXPECT_EQ(first.front(), '/');
    EXPECT_EQ(App::directory(), first);
}

TEST(App, QuitFlagAndGlobals)
{
    App::instance();
    App::clearQuit();
    EXPECT_FALSE(App::quitting());
    App::quit();
    EXPECT_TRUE(App::quitting());
    int token = 0;
    App::setWindow(&token);
    App::setInactive(true);
    // resetGlobals clears the quit flag, window, inactive state and frame rate.
    App::resetGlobals();
    EXPECT_FALSE(App::quitting());
    EXPECT_EQ(App::window(), nullptr);
    EXPECT_FALSE(App::inactive());
    EXPECT_EQ(App::fps(), 0u);
    EXPECT_EQ(App::platform(), 2);
    EXPECT_STREQ(App::version(), "Brovak Game Engine v2.0.224.2011.10.18");
    EXPECT_STREQ(engineVersion(), App::version());
}

int g_handled = 0;
int64_t countingProc(const Platform::Message&)
{
    ++g_handled;
    return 0;
}

TEST(App, PumpHandlesOneMessagePerCall)
{
    App::setWindowProc(countingProc);
    App::setInactive(false);
    g_handled = 0;
    for (int i = 0; i < 3; ++i)
        Platform::postMessage({Platform::MSG_KEYDOWN, 65, 0});
    // Each pump handles one posted message. It still returns true while active once the queue is
    // empty.
    EXPECT_TRUE(App::pumpMessages());
    EXPECT_EQ(g_handled, 1);
    EXPECT_TRUE(App::pumpMessages());
    EXPECT_TRUE(App::pumpMessages());
    EXPECT_TRUE(App::pumpMessages()); // nothing left
    EXPECT_EQ(g_handled, 3);
    App::setWindowProc(nullptr);
}

TEST(App, PumpSleepsWhileInactive)
{
    App::setInactive(true);
    Platform::postMessage({Platform::MSG_KEYUP, 65, 0});
    int64_t before = Platform::counter();
    // While inactive the pump returns false and first waits at least 50'000 counter units. The
    // queue is cleared afterwards so later tests start empty.
    EXPECT_FALSE(App::pumpMessages());
    EXPECT_GE(Platform::counter() - before, 50'000);
    EXPECT_FALSE(App::pumpMessages()); // no message: still false
    App::setInactive(false);
    Platform::clearPostedMessages();
}

TEST(App, SleepZeroReturnsAtOnce)
{
    int64_t before = Platform::counter();
    // Zero and negative sleeps return almost at once, under 2000 counter units.
    App::sleep(0);
    App::sleep(-5);
    EXPECT_LT(Platform::counter() - before, 2000);
}

} // namespace
