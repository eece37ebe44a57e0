// The window procedure's effects on synthetic messages, without a window.
#include "engine/core/app.h"
#include "engine/core/raw_input.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/window.h"
#include "engine/platform/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Platform;

int64_t send(uint32_t id, uint64_t wParam = 0, int64_t lParam = 0)
{
    return windowProc(Message{id, wParam, lParam});
}

uint64_t wheelParam(int16_t delta) { return uint64_t(uint16_t(delta)) << 16; }

class WindowProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Input::raw() = RawInput{};
        App::clearQuit();
        App::setInactive(false);
        App::setFocusCallback(nullptr);
        focusCalls.clear();
    }
    void TearDown() override { App::setFocusCallback(nullptr); }

    static std::vector<std::pair<bool, bool>> focusCalls; // (inactive, key A down at the time)
    static void recordFocus(bool inactive) { focusCalls.push_back({inactive, Input::raw().keyDown['A']}); }
};
std::vector<std::pair<bool, bool>> WindowProcTest::focusCalls;

TEST_F(WindowProcTest, KeysUpTo255SetStateAndChangedOnce)
{
    RawInput& r = Input::raw();
    send(MSG_KEYDOWN, 'A');
    EXPECT_TRUE(r.keyDown['A']);
    EXPECT_TRUE(r.keyChanged['A']);
    r.keyChanged['A'] = false;
    send(MSG_KEYDOWN, 'A'); // auto-repeat of a held key
    EXPECT_TRUE(r.keyDown['A']);
    EXPECT_FALSE(r.keyChanged['A']);
    send(MSG_SYSKEYUP, 'A');
    EXPECT_FALSE(r.keyDown['A']);
    EXPECT_TRUE(r.keyChanged['A']);
    send(MSG_SYSKEYDOWN, 255);
    EXPECT_TRUE(r.keyDown[255]);

    RawInput before = r;
    send(MSG_KEYDOWN, 256);
    send(MSG_KEYDOWN, 256 + 'B');
    send(MSG_KEYDOWN, 0x1'0000'0041ull);
    EXPECT_EQ(0, std::memcmp(&before, &r, sizeof r));
}

TEST_F(WindowProcTest, MouseButtonsMapLeftRightMiddle)
{
    struct Case { uint32_t down, up; int button; } cases[] = {
        {MSG_LBUTTONDOWN, MSG_LBUTTONUP, 0},
        {MSG_RBUTTONDOWN, MSG_RBUTTONUP, 1},
        {MSG_MBUTTONDOWN, MSG_MBUTTONUP, 2},
    };
    RawInput& r = Input::raw();
    for (auto c : cases) {
        r = RawInput{};
        send(c.down);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(r.buttonDown[b], b == c.button) << c.down;
        EXPECT_TRUE(r.buttonChanged[c.button]);
        r.buttonChanged[c.button] = false;
        send(c.up);
        EXPECT_FALSE(r.buttonDown[c.button]);
        EXPECT_TRUE(r.buttonChanged[c.button]);
    }
}

TEST_F(WindowProcTest, WheelCountsWholeNotchesTruncatedTowardZero)
{
    struct Case { int16_t delta; int32_t notches; } cases[] = {
        {119, 0}, {-119, 0}, {120, 1}, {-240, -2}, {360, 3}, {-32768, -273},
    };
    for (auto c : cases) {
        Input::raw().wheel = 0;
        send(MSG_MOUSEWHEEL, wheelParam(c.delta));
        EXPECT_EQ(Input::raw().wheel, c.notches) << c.delta;
    }
}

TEST_F(WindowProcTest, DeactivationReleasesInputsBeforeTheCallback)
{
    App::setFocusCallback(recordFocus);
    send(MSG_KEYDOWN, 'A');
    send(MSG_LBUTTONDOWN);
    RawInput& r = Input::raw();
    r.keyChanged['A'] = r.buttonChanged[0] = false;

    send(MSG_ACTIVATE, 0);
    EXPECT_TRUE(App::inactive());
    EXPECT_FALSE(r.keyDown['A']);
    EXPECT_TRUE(r.keyChanged['A']);
    EXPECT_FALSE(r.buttonDown[0]);
    EXPECT_TRUE(r.buttonChanged[0]);
    ASSERT_EQ(focusCalls.size(), 1u);
    EXPECT_TRUE(focusCalls[0].first);
    EXPECT_FALSE(focusCalls[0].second); // already released when called

    // Regaining focus releases nothing; only the low word says active.
    send(MSG_KEYDOWN, 'B');
    send(MSG_ACTIVATE, 0x0001'0001);
    EXPECT_FALSE(App::inactive());
    EXPECT_TRUE(r.keyDown['B']);
    ASSERT_EQ(focusCalls.size(), 2u);
    EXPECT_FALSE(focusCalls[1].first);
    send(MSG_ACTIVATE, 0x0001'0000); // low word 0: inactive
    EXPECT_TRUE(App::inactive());
    App::setInactive(false);
}

TEST_F(WindowProcTest, CloseQuitAndDestroySetTheQuitFlag)
{
    for (uint32_t id : {MSG_CLOSE, MSG_QUIT, MSG_DESTROY}) {
        App::clearQuit();
        EXPECT_EQ(send(id), 0);
        EXPECT_TRUE(App::quitting()) << id;
    }
    App::clearQuit();
    send(MSG_SIZE, 0, 0); // minimised: a 1-pixel viewport, never a quit
    EXPECT_FALSE(App::quitting());
}

TEST_F(WindowProcTest, OnlyTheExactScreensaverCommandsAreRefused)
{
    struct Case { uint64_t command; int64_t result; } cases[] = {
        {0xF140, 0}, {0xF170, 0}, {0xF141, kDefaultHandling}, {0xF171, kDefaultHandling},
        {0xF13F, kDefaultHandling}, {0xF060, kDefaultHandling},
    };
    for (auto c : cases)
        EXPECT_EQ(send(MSG_SYSCOMMAND, c.command), c.result) << std::hex << c.command;
}

TEST_F(WindowProcTest, SizingKeepsTheFirstOuterSize)
{
    // Screen's outer size is known once a window applied it; here 480 x 272.
    void* window = App::window();
    int token = 0;
    App::setWindow(&token);
    Screen::applyClientSize(480, 272);
    App::setWindow(window);
    ASSERT_EQ(Screen::windowWidth(), 480u);

    struct Case { uint64_t edge; SizingRect in, out; } cases[] = {
        // top-left corner dragged inward at the minimum: unchanged
        {4, {100, 100, 580, 372}, {100, 100, 580, 372}},
        {4, {150, 120, 580, 372}, {100, 100, 580, 372}},
        // left edge dragged outward: right edge stays
        {1, {50, 100, 580, 372}, {50, 100, 580, 372}},
        // bottom-right corner dragged inward: grows back from top-left
        {8, {100, 100, 300, 200}, {100, 100, 580, 372}},
        // bottom edge: height from the top; width from the right
        {6, {100, 100, 300, 200}, {-180, 100, 300, 372}},
        // top-right corner: height kept from the bottom, width from the left
        {5, {100, 100, 300, 200}, {100, -72, 580, 200}},
        // right edge: height from the bottom, width from the left
        {2, {100, 100, 300, 200}, {100, -72, 580, 200}},
        // top edge: height from the bottom, width from the right
        {3, {100, 100, 300, 200}, {-180, -72, 300, 200}},
        // bottom-left corner: height from the top, width from the right
        {7, {100, 100, 300, 200}, {-180, 100, 300, 372}},
    };
    for (auto c : cases) {
        SizingRect rect = c.in;
        EXPECT_EQ(send(MSG_SIZING, c.edge, reinterpret_cast<int64_t>(&rect)), 1);
        EXPECT_EQ(rect.left, c.out.left) << c.edge;
        EXPECT_EQ(rect.top, c.out.top) << c.edge;
        EXPECT_EQ(rect.right, c.out.right) << c.edge;
        EXPECT_EQ(rect.bottom, c.out.bottom) << c.edge;
    }
}

} // namespace
