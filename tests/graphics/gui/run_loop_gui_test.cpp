// The run loop on the real window: init once, frames drawn and presented,
// a posted close ends it, exit runs.
#include "engine/platform/messages.h"
#include "tests/graphics/gui/gui_window.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

namespace {

int g_inits = 0, g_frames = 0, g_exits = 0;
uint32_t g_seen = 0;

int onInit()
{
    ++g_inits;
    return 0;
}
void onExit() { ++g_exits; }
void onFrame(int32_t ms)
{
    ASSERT_GE(ms, 0);
    // Each frame starts cleared to black by the frame set-up.
    uint8_t p[4] = {};
    glReadPixels(240, 136, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    if (g_frames > 0) {
        EXPECT_EQ(p[0] | p[1] | p[2], 0);
    }
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glReadPixels(240, 136, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    g_seen = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    if (++g_frames == 3)
        Platform::postMessage({Platform::MSG_CLOSE, 0, 0});
}

TEST(RunLoopOnTheWindow, FramesUntilTheWindowCloses)
{
    g_inits = g_frames = g_exits = 0;
    g_seen = 0;
    ASSERT_TRUE(openTestWindow());
    EXPECT_EQ(App::runTitled("T-Melquist test", 0, nullptr, onInit, onFrame, onExit), 0);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(g_exits, 1);
    EXPECT_GE(g_frames, 3); // the close is taken in the iteration after frame 3
    EXPECT_EQ(g_seen, 0xFF00FFu);
    EXPECT_TRUE(App::quitting());
}

} // namespace
