// The SDL joystick backend, driven through one of SDL's virtual devices.
#include "engine/platform/joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Each test attaches one virtual controller with 2 axes, 6 buttons and 1 hat, and the Platform
// rescan must count exactly one device at index 0.
class VirtualPad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 6, 1);
        ASSERT_GE(index_, 0) << SDL_GetError();
        ASSERT_EQ(Platform::joystickRescan(), 1);
        // A second SDL handle is opened because SDL_JoystickSetVirtual* needs one to set the
        // device's values.
        handle_ = SDL_JoystickOpen(index_); // the same device, for setting its values
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override
    {
        // TearDown closes the handle before detaching, then rescans so that Platform drops the
        // device before the subsystem quits.
        SDL_JoystickClose(handle_);
        SDL_JoystickDetachVirtual(index_);
        Platform::joystickRescan();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    int index_ = -1;
    SDL_Joystick* handle_ = nullptr;
};

TEST_F(VirtualPad, RestingAxesReadCentredAndHatReadsNoDirection)
{
    Platform::JoystickCaps caps;
    ASSERT_TRUE(Platform::joystickCaps(0, caps));
    EXPECT_EQ(caps.numAxes, 2u);
    EXPECT_TRUE(caps.hasPov);
    Platform::JoystickState state;
    ASSERT_TRUE(Platform::joystickRead(0, state));
    // A resting SDL axis (0) maps to the middle of the engine's 0..65535 range: 0 + 32768 = 32768.
    EXPECT_EQ(state.axis[0], 32768u);
    EXPECT_EQ(state.pov, Platform::kPovCentered);
    EXPECT_EQ(state.buttons, 0u);
    // Only index 0 exists, so index 1 reads as absent.
    EXPECT_FALSE(Platform::joystickPresent(1));
}

TEST_F(VirtualPad, ValuesTranslateToTheEnginesRanges)
{
    // Hat directions become pov values clockwise from up, 9000 per quarter turn: right 9000, the
    // diagonal right-up 4500, and centred the kPovCentered value.
    struct Case { Uint8 hat; uint32_t pov; } hats[] = {
        {SDL_HAT_UP, 0}, {SDL_HAT_RIGHT, 9000}, {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFT, 27000},
        {SDL_HAT_RIGHTUP, 4500}, {SDL_HAT_CENTERED, Platform::kPovCentered},
    };
    for (auto c : hats) {
        SDL_JoystickSetVirtualHat(handle_, 0, c.hat);
        // The axis extremes -32768 and 32767 map to the ends of the range, 0 and 65535.
        SDL_JoystickSetVirtualAxis(handle_, 0, -32768);
        SDL_JoystickSetVirtualAxis(handle_, 1, 32767);
        // Pressing button 5 sets bit 5 of the button mask, 1u << 5 = 32.
        SDL_JoystickSetVirtualButton(handle_, 5, 1);
        Platform::JoystickState state;
        ASSERT_TRUE(Platform::joystickRead(0, state));
        EXPECT_EQ(state.pov, c.pov) << int(c.hat);
        EXPECT_EQ(state.axis[0], 0u);
        EXPECT_EQ(state.axis[1], 65535u);
        EXPECT_EQ(state.buttons, 1u << 5);
    }
}

TEST_F(VirtualPad, RescanKeepsOpenDevicesAndForgetsDetachedOnes)
{
    // Rescanning with nothing changed keeps the count at 1.
    EXPECT_EQ(Platform::joystickRescan(), 1); // not opened a second time
    EXPECT_EQ(Platform::joystickRescan(), 1);
    int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 1, 1, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(Platform::joystickRescan(), 2);
    EXPECT_TRUE(Platform::joystickPresent(1));
    // Once the second device is detached, the next rescan drops it and keeps index 0.
    SDL_JoystickDetachVirtual(second);
    EXPECT_EQ(Platform::joystickRescan(), 1);
    EXPECT_TRUE(Platform::joystickPresent(0));
    EXPECT_FALSE(Platform::joystickPresent(1));
}

} // namespace
