// Raw input, keyboard and mouse: the repeat rule on a driven clock.
#include "engine/core/keyboard.h"
#include "engine/core/mouse.h"
#include "engine/core/raw_input.h"
#include "engine/platform/clock.h"
#include "engine/platform/fake/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test runs on a driven clock and a fake cursor in a client area at (100, 100) that is 480 by
// 272. The shared raw input is reset at both ends, so one test's keys never reach another.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::driveClock(true);
        Platform::setDrivenClock(10'000'000, 10'000);
        Input::raw() = RawInput{};
        Platform::useFakeCursor(true);
        Platform::setFakeClientArea(100, 100, 480, 272);
        Platform::setFakeCursor(200, 200);
    }
    void TearDown() override
    {
        Platform::driveClock(false);
        Platform::useFakeCursor(false);
        Input::raw() = RawInput{};
    }
    // Polls every `stepMs` for `totalMs` and returns the times of true answers.
    template <class Poll>
    static std::vector<int> timeline(int stepMs, int totalMs, Poll poll)
    {
        std::vector<int> hits;
        for (int t = 0; t <= totalMs; t += stepMs) {
            if (poll())
                hits.push_back(t);
            // The driven clock is advanced in microseconds, so each step adds stepMs * 1000.
            Platform::advanceDrivenClock(stepMs * 1000);
        }
        return hits;
    }
};

// With 10 ms steps the press answers at 0, after the 400 ms delay at 400, then every 50 ms at 450,
// 500 and 550. The next one would be 600, which is past the 560 limit.
TEST_F(InputTest, HeldKeyRepeatsAfterDelayThenEveryInterval)
{
    Keyboard kb;
    kb.setAllRepeat(400, 50);
    Input::setKey('A', true);
    auto hits = timeline(10, 560, [&] { return kb.pressed('A'); });
    EXPECT_EQ(hits, (std::vector<int>{0, 400, 450, 500, 550}));
}

TEST_F(InputTest, FrameStepsFireAtFirstPollPastTheTime)
{
    Keyboard kb;
    kb.setAllRepeat(400, 50);
    Input::setKey(0x25, true);
    auto hits = timeline(16, 600, [&] { return kb.pressed(0x25); });
    // 400 ms is first reached at 400 (25 frames); then 50 ms needs 4 frames (64 ms).
    EXPECT_EQ(hits, (std::vector<int>{0, 400, 464, 528, 592}));
}

// A new Keyboard has a 0 ms delay and a 0 ms interval, so a held key answers at every poll.
TEST_F(InputTest, ZeroRepeatAnswersEveryPoll)
{
    Keyboard kb;
    Input::setKey('Z', true);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(kb.pressed('Z'));
}

// pressed sees only the key state at poll time, so a key that went down and up in between reads as
// never pressed.
TEST_F(InputTest, PressAndReleaseBetweenPollsIsLost)
{
    Keyboard kb;
    kb.setAllRepeat(400, 50);
    Input::setKey('E', true);
    Input::setKey('E', false);
    EXPECT_FALSE(kb.pressed('E'));
    EXPECT_FALSE(kb.pressed('E'));
}

// Releasing and pressing again 10 ms into the delay makes the next poll a fresh press that answers
// at once. The poll after it waits for the delay again.
TEST_F(InputTest, PressAgainWhileRepeatingIsAFreshPress)
{
    Keyboard kb;
    kb.setAllRepeat(400, 50);
    Input::setKey('R', true);
    EXPECT_TRUE(kb.pressed('R'));
    Platform::advanceDrivenClock(10'000);
    Input::setKey('R', false);
    Input::setKey('R', true);
    EXPECT_TRUE(kb.pressed('R'));
    EXPECT_FALSE(kb.pressed('R'));
}

TEST_F(InputTest, ReleaseAllLiftsKeysAndButtonsButNotTheWheel)
{
    Keyboard kb;
    Input::setKey('A', true);
    Input::setButton(0, true);
    Input::addWheel(3);
    RawInput& r = Input::raw();
    // The changed flags are cleared first, so the checks below show that releaseAll set them.
    r.keyChanged['A'] = false;
    r.buttonChanged[0] = false;
    // releaseAll lifts every held key and button and flags them changed. The wheel count stays,
    // and the keyboard sees no press until the key goes down again.
    Input::releaseAll();
    EXPECT_FALSE(r.keyDown['A']);
    EXPECT_TRUE(r.keyChanged['A']);
    EXPECT_FALSE(r.buttonDown[0]);
    EXPECT_TRUE(r.buttonChanged[0]);
    EXPECT_FALSE(r.keyChanged['B']); // keys that were up are untouched
    EXPECT_EQ(r.wheel, 3);
    EXPECT_FALSE(kb.pressed('A'));
    EXPECT_FALSE(kb.pressed('A'));
    Input::setKey('A', true);
    EXPECT_TRUE(kb.pressed('A'));
}

// Key 256 and button 3 lie outside the ranges and change nothing. A key-down for a key already
// down is not flagged as a change. Wheel steps add up: 1 + -2 = -1.
TEST_F(InputTest, RawWritesIgnoreOutOfRangeAndFlagOnlyRealChanges)
{
    Input::setKey(256, true);
    Input::setButton(3, true);
    Input::setKey(65, true);
    RawInput& r = Input::raw();
    r.keyChanged[65] = false;
    Input::setKey(65, true); // repeated key-down
    EXPECT_FALSE(r.keyChanged[65]);
    Input::addWheel(1);
    Input::addWheel(-2);
    EXPECT_EQ(r.wheel, -1);
}

// Only the first device of a kind clears the raw state; later ones leave it.
TEST_F(InputTest, LaterDevicesLeaveTheRawStateAlone)
{
    Keyboard first;
    Mouse firstMouse;
    Input::setKey(65, true);
    Input::setButton(0, true);
    // Devices made after input arrived keep the held state and the changed flags.
    Keyboard second;
    Mouse secondMouse;
    EXPECT_TRUE(Input::raw().keyDown[65]);
    EXPECT_TRUE(Input::raw().keyChanged[65]);
    EXPECT_TRUE(Input::raw().buttonDown[0]);
    EXPECT_TRUE(Input::raw().buttonChanged[0]);
}

TEST_F(InputTest, KeyboardBoundsAndReset)
{
    Keyboard kb;
    EXPECT_FALSE(kb.pressed(256));
    kb.setRepeat(0, 999);   // ignored
    kb.setRepeat(257, 999); // ignored
    // setRepeat's first argument is one above the key code it sets, so 0 and 257 fall outside and
    // are ignored.
    kb.setRepeat(1, 400, 50); // code 0
    Input::setKey(0, true);
    Input::setKey(1, true);
    EXPECT_TRUE(kb.pressed(0));
    EXPECT_FALSE(kb.pressed(0)); // code 0 waits its 400 ms
    EXPECT_TRUE(kb.pressed(1));
    EXPECT_TRUE(kb.pressed(1)); // code 1 kept 0/0
    // reset also lifts the keys in the raw state, so a key held until then no longer answers.
    kb.reset();
    EXPECT_FALSE(Input::raw().keyDown[1]);
    EXPECT_FALSE(kb.pressed(1));
}

TEST_F(InputTest, MouseButtonsFollowTheRepeatRuleInsideTheWindow)
{
    Mouse m;
    m.setAllRepeat(400, 50);
    Input::setButton(0, true);
    EXPECT_TRUE(m.pressed(Mouse::Left));
    EXPECT_FALSE(m.pressed(Mouse::Left));
    // Numbers with no button held answer false.
    EXPECT_FALSE(m.pressed(13));
    EXPECT_FALSE(m.pressed(9));
    // After 400 ms the held Left button passes its delay and answers again.
    Platform::advanceDrivenClock(400'000);
    EXPECT_TRUE(m.pressed(Mouse::Left));
}

TEST_F(InputTest, MouseOutsideReleasesButtonsAndEdgesCountAsInside)
{
    Mouse m;
    // Both edges count as inside: x from 100 to 580 (100 + 480) and y from 100 to 372 (100 + 272).
    // So 581, 99 and 373 are outside.
    struct Case { int x, y; bool inside; } cases[] = {
        {100, 100, true}, {580, 372, true}, {581, 200, false}, {99, 200, false}, {300, 373, false},
    };
    for (auto c : cases) {
        Platform::setFakeCursor(c.x, c.y);
        EXPECT_EQ(Input::cursorInClient(), c.inside) << c.x << "," << c.y;
    }
    Platform::setFakeCursor(200, 200);
    Input::setButton(1, true);
    Platform::setFakeCursor(700, 200);
    // Polling while the cursor is outside releases the held button in the raw state and flags it
    // changed.
    EXPECT_FALSE(m.pressed(Mouse::Right));
    EXPECT_FALSE(Input::raw().buttonDown[1]);
    EXPECT_TRUE(Input::raw().buttonChanged[1]);
    Platform::setFakeCursor(200, 200); // back inside, button still physically held
    // Coming back inside does not restore the button. Only a new down event, two lines below,
    // makes it answer again.
    EXPECT_FALSE(m.pressed(Mouse::Right));
    Input::setButton(1, true);
    EXPECT_TRUE(m.pressed(Mouse::Right));
}

TEST_F(InputTest, MouseWithoutWindowAndStaticForms)
{
    // A client area of -1 by -1 stands for no window, so the cursor is never inside.
    Platform::setFakeClientArea(0, 0, -1, -1); // no window
    EXPECT_FALSE(Input::cursorInClient());
    Platform::setFakeClientArea(100, 100, 480, 272);
    EXPECT_FALSE(Mouse::buttonPressed(0));
    EXPECT_FALSE(Mouse::buttonPressed(4));
    Input::addWheel(2);
    EXPECT_EQ(Mouse::wheel(), 2);
    Mouse::resetWheel();
    EXPECT_EQ(Mouse::wheel(), 0);
    Platform::setFakeCursor(130, 150);
    int32_t x = 0, y = 0;
    // The client position is the screen position minus the client origin: 130 - 100 = 30 and 150 -
    // 100 = 50. Null outputs are accepted.
    Mouse::clientPos(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 50);
    Mouse::clientPos(nullptr, nullptr);
    // Setting x leaves y where it was, so screenY still reads 150.
    Mouse::setCursorX(400);
    EXPECT_EQ(Mouse::screenX(), 400);
    EXPECT_EQ(Mouse::screenY(), 150);
}

} // namespace
