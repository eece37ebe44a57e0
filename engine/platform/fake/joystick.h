// joystick.h -- fake game pads for tests: while on, the pad functions answer
// from these records instead of the real devices.
#pragma once
#include "engine/platform/joystick.h"

namespace Platform {

struct FakeJoystick {
    bool present = false;
    JoystickCaps caps;
    JoystickState state;
};

void useFakeJoysticks(bool on);
// The record of pad id; ids outside 0..31 give the nearest one.
FakeJoystick& fakeJoystick(int id);

} // namespace Platform
