// Display settings, the light table and the extension-name test, without a window.
#include "engine/core/app.h"
#include "engine/graphics/light.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/window.h"

#include <gtest/gtest.h>

namespace {

// The table pairs each request with what the wish reads back: setMultisample returns the count it
// was given, while multisampleSamples keeps 2, 4, 6 or 8 only when enabled; 3, 16, 0, -2 or a
// disabled request read back as 0.
TEST(Screen, MultisampleWishTakesOnlyEvenCountsUpTo8)
{
    struct Case { bool enable; int samples; int wish; } cases[] = {
        {true, 8, 8}, {true, 2, 2}, {true, 4, 4}, {true, 6, 6}, {true, 3, 0},
        {true, 16, 0}, {true, 0, 0}, {true, -2, 0}, {false, 8, 0},
    };
    for (auto c : cases) {
        EXPECT_EQ(Screen::setMultisample(c.enable, c.samples), c.samples);
        EXPECT_EQ(Screen::multisampleSamples(), c.wish) << c.enable << " " << c.samples;
    }
}

TEST(Screen, ApplyClientSizeComputesOnceAndIgnoresZero)
{
    // Saves the current window and points the app at a local token so applyClientSize has a
    // window; the saved one is restored at the end for later tests.
    void* window = App::window();
    int token = 0;
    App::setWindow(&token);
    Screen::applyClientSize(300, 200);
    EXPECT_EQ(Screen::windowWidth(), 300u);
    // A zero in either dimension leaves both as they were: 0 x 272 and then 480 x 0 still read
    // back 300 x 200.
    Screen::applyClientSize(0, 272);
    Screen::applyClientSize(480, 0);
    EXPECT_EQ(Screen::windowWidth(), 300u);
    EXPECT_EQ(Screen::windowHeight(), 200u);
    Screen::applyClientSize(480, 272);
    EXPECT_EQ(Screen::windowWidth(), 480u);
    EXPECT_EQ(Screen::windowHeight(), 272u);
    App::setWindow(window);
}

TEST(Screen, PerspectiveIsOneUntilAWindowExists)
{
    // A window made earlier in the same process changes these values, so the defaults can only be
    // checked before any creation began.
    if (Window::creationStarted())
        GTEST_SKIP() << "a window was made earlier in this process";
    EXPECT_EQ(Screen::aspect(), 1.0f);
    EXPECT_EQ(Screen::fieldOfView(), 1.0f);
    EXPECT_EQ(Screen::window(), nullptr);
    EXPECT_EQ(Screen::clientWidth(), 0);
}

TEST(Screen, SettingsAndLightingSwitch)
{
    Screen::setSize(480, 272);
    EXPECT_EQ(Screen::width(), 480);
    EXPECT_EQ(Screen::height(), 272);
    Screen::setIconId(0x12345);
    EXPECT_EQ(Screen::iconId(), 0x12345u);
    EXPECT_TRUE(Screen::lighting(true, true));
    EXPECT_TRUE(Screen::lighting(false, false)); // a read only
    EXPECT_TRUE(Light::lightingEnabled());
    // Light's switch and Screen::lighting share one state: turning it off through Light makes the
    // next call report false.
    Light::setLightingEnabled(false);
    EXPECT_FALSE(Screen::lighting(true, false));
}

TEST(Light, NumbersOutsideOneToEightGiveLightOne)
{
    EXPECT_EQ(Light::count(), 8);
    // Numbers 0, 9 and -3 give the same object as 1, while 8 gives a distinct one, so valid
    // numbers run 1 to 8.
    EXPECT_EQ(&Light::get(0), &Light::get(1));
    EXPECT_EQ(&Light::get(9), &Light::get(1));
    EXPECT_EQ(&Light::get(-3), &Light::get(1));
    EXPECT_NE(&Light::get(8), &Light::get(1));
    Light fresh;
    EXPECT_EQ(fresh.ambient(), Math::Vector3D(1, 1, 1));
    EXPECT_EQ(fresh.diffuse(), Math::Vector3D(1, 1, 1));
    EXPECT_EQ(fresh.position(), Math::Vector3D(0, 0, 0));
    EXPECT_TRUE(fresh.isDirectional());
    EXPECT_FALSE(fresh.isEnabled());
}

TEST(Gl, ExtensionNamesCountOnlyAsWholeWords)
{
    // The name first appears with a suffix and with an x before it, and only its last,
    // space-bounded occurrence should count.
    const char* list = "GL_ARB_multisample_x xGL_ARB_multisample GL_EXT_a GL_ARB_multisample";
    // An empty list, a null list and an empty name each report not found.
    struct Case { const char* list; const char* name; bool found; } cases[] = {
        {list, "GL_ARB_multisample", true},
        {"GL_ARB_multisample_x xGL_ARB_multisample", "GL_ARB_multisample", false},
        {"GL_ARB_multisample", "GL_ARB_multisample", true},
        {"GL_EXT_a GL_EXT_b", "GL_EXT_b", true},
        {"GL_EXT_a GL_EXT_b", "GL_EXT", false},
        {"", "GL_EXT_a", false},
        {nullptr, "GL_EXT_a", false},
        {"GL_EXT_a", "", false},
    };
    for (auto c : cases)
        EXPECT_EQ(Gl::listHasExtension(c.list, c.name), c.found) << (c.list ? c.list : "null") << " / " << c.name;
}

} // namespace
