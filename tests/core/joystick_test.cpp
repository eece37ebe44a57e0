// The joystick device over fake pads.
#include "engine/core/joystick.h"
#include "engine/platform/fake/joystick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from blank fake pads, so a pad made present by one test does not carry
        // over.
        Platform::useFakeJoysticks(true);
        for (int id = 0; id < Platform::kMaxJoysticks; ++id)
            Platform::fakeJoystick(id) = Platform::FakeJoystick{};
    }
    void TearDown() override { Platform::useFakeJoysticks(false); }

    // Marks the pad present with the given axis count and hat flag. Every axis gets the range
    // 0..65535 and a reading of 32768.
    static Platform::FakeJoystick& pad(int id, uint32_t axes = 2, bool pov = true)
    {
        Platform::FakeJoystick& f = Platform::fakeJoystick(id);
        f.present = true;
        f.caps.numAxes = axes;
        f.caps.hasPov = pov;
        for (int a = 0; a < 6; ++a) {
            f.caps.axisMin[a] = 0;
            f.caps.axisMax[a] = 65535;
            f.state.axis[a] = 32768;
        }
        return f;
    }
};

TEST_F(JoystickTest, NoJoystickPresent)
{
    // With no pad, every axis code from 4 to 9 reads 128 and no input from 0 to 37 is pressed.
    EXPECT_EQ(Joystick::scan(true), 0);
    Joystick j;
    j.select(1);
    for (uint32_t code = 4; code <= 9; ++code)
        EXPECT_EQ(j.axis(code), 128);
    for (uint32_t input = 0; input <= 37; ++input)
        EXPECT_FALSE(j.pressed(input));
}

TEST_F(JoystickTest, ScanAndSelection)
{
    pad(0);
    pad(3);
    EXPECT_EQ(Joystick::scan(true), 2);
    EXPECT_EQ(Joystick::count(), 2);
    // Positions start at 1 and name present pads in id order, so 1 gives id 0 and 2 gives id 3.
    EXPECT_EQ(Joystick::platformId(1), 0);
    EXPECT_EQ(Joystick::platformId(2), 3);
    EXPECT_EQ(Joystick::platformId(5), 4); // past the count: position - 1
    Joystick j;
    // Position 33 is out of range, so the selection falls back to 0. Position 5 is kept even
    // though id 4 is absent.
    j.select(33);
    EXPECT_EQ(j.selected(), 0);
    j.select(5); // names id 4, absent
    EXPECT_EQ(j.selected(), 5);
    EXPECT_EQ(j.axis(Joystick::AxisX), 128);
    Platform::fakeJoystick(4).state.buttons = 1; // not present: ignored
    EXPECT_FALSE(j.pressed(1));
    j.select(2);
    Platform::fakeJoystick(3).state.buttons = 1;
    EXPECT_TRUE(j.pressed(1));
}

TEST_F(JoystickTest, Axes)
{
    Platform::FakeJoystick& f = pad(0, 2);
    Joystick::scan(true);
    Joystick j;
    j.select(1);
    // Readings across 0..65535 scale to 0..255. 32767 and 32768 both give 127, and a reading above
    // the maximum is held at 255.
    struct Case { uint32_t pos; int32_t value; } cases[] = {
        {0, 0}, {32767, 127}, {32768, 127}, {65535, 255}, {70000, 255},
    };
    for (auto c : cases) {
        f.state.axis[0] = c.pos;
        EXPECT_EQ(j.axis(Joystick::AxisX), c.value) << c.pos;
    }
    // The pad has two axes, so the third axis and codes 3 and 10 read the centre value 128.
    EXPECT_EQ(j.axis(Joystick::AxisZ), 128); // only two axes
    EXPECT_EQ(j.axis(3), 128);
    EXPECT_EQ(j.axis(10), 128);
    f.caps.axisMin[1] = 65535; // reversed range reads as 0..65535
    f.caps.axisMax[1] = 0;
    f.state.axis[1] = 65535;
    EXPECT_EQ(j.axis(Joystick::AxisY), 255);
    f.caps.axisMin[0] = 0;
    // A range of 2 is too small to scale, so the axis reads as centred, 128.
    f.caps.axisMax[0] = 2; // too small a range
    f.state.axis[0] = 2;
    EXPECT_EQ(j.axis(Joystick::AxisX), 128);
}

TEST_F(JoystickTest, HeldButtonWithFrameTicks)
{
    Platform::FakeJoystick& f = pad(0);
    Joystick::scan(true);
    Joystick j;
    j.select(1);
    j.setAllRepeat(400, 50);
    // pressed takes 1-based button numbers, so button 5 is bit 4.
    f.state.buttons = 1u << 4; // button 5
    std::vector<int> hits;
    // Each poll after the first adds 16 ms. The first poll fires at once. The 400 ms delay is met
    // after 25 ticks (400 ms), at poll 26. Each 50 ms interval then needs 4 ticks (64 ms), giving
    // polls 30, 34 and 38.
    for (int poll = 1; poll <= 40; ++poll) {
        if (poll > 1)
            j.tick(16);
        if (j.pressed(5))
            hits.push_back(poll);
    }
    EXPECT_EQ(hits, (std::vector<int>{1, 26, 30, 34, 38}));
}

TEST_F(JoystickTest, HatDirections)
{
    Platform::FakeJoystick& f = pad(0);
    Joystick::scan(true);
    Joystick j;
    j.select(1);
    // Hat readings 0, 18000, 27000 and 9000 map to inputs 33, 34, 35 and 36. The diagonal 4500 and
    // the centred reading press none of them.
    struct Case { uint32_t pov; int input; } cases[] = {
        {0, 33}, {18000, 34}, {27000, 35}, {9000, 36}, {4500, 0}, {Platform::kPovCentered, 0},
    };
    for (auto c : cases) {
        f.state.pov = c.pov;
        for (uint32_t input = 33; input <= 36; ++input)
            EXPECT_EQ(j.pressed(input), int(input) == c.input) << c.pov << " input " << input;
    }
    j.setAllRepeat(400, 50);
    f.state.pov = 9000;
    // povPressed takes the direction as input minus 33, so 3 is the direction for 9000. Index 4 is
    // out of range.
    EXPECT_TRUE(j.povPressed(3));
    EXPECT_FALSE(j.povPressed(3)); // waits for the delay
    j.resetRepeat();
    EXPECT_TRUE(j.povPressed(3)); // held across a reset: a fresh press
    f.state.pov = 0;
    EXPECT_TRUE(j.povPressed(0));
    EXPECT_FALSE(j.povPressed(4));
    // Without a hat in the capabilities the direction reads as not held, even
    // where the reading says up (0/0 repeat: a held input would answer).
    j.setAllRepeat(0, 0);
    f.caps.hasPov = false;
    f.state.pov = 0;
    EXPECT_FALSE(j.pressed(33));
    EXPECT_FALSE(j.pressed(33));
}

TEST_F(JoystickTest, CountersSaturate)
{
    Platform::FakeJoystick& f = pad(0);
    Joystick::scan(true);
    Joystick j;
    j.select(1);
    j.setAllRepeat(400, 50);
    f.state.buttons = 1;
    EXPECT_TRUE(j.pressed(1));
    // The three ticks total six billion, more than a 32-bit signed counter can hold.
    for (int i = 0; i < 3; ++i)
        j.tick(2'000'000'000);
    EXPECT_TRUE(j.pressed(1)); // a wrapped counter would read negative and hold it back
}

} // namespace
