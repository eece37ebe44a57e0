// joystick.cpp -- the fake pads that tests stand behind the pad functions.
#include "engine/platform/fake/joystick.h"

namespace Platform {

namespace {
FakeJoystick g_fakes[kMaxJoysticks];

// Counts present records only, ignoring gaps: with records 0 and 3 present it returns 2.
int fakeRescan()
{
    int n = 0;
    for (const auto& f : g_fakes)
        n += f.present ? 1 : 0;
    return n;
}

bool fakePresent(int id) { return g_fakes[id].present; }

bool fakeRead(int id, JoystickState& state)
{
    state = g_fakes[id].state;
    return true;
}

bool fakeCaps(int id, JoystickCaps& caps)
{
    caps = g_fakes[id].caps;
    return true;
}

const JoystickBackend kFake = {fakeRescan, fakePresent, fakeRead, fakeCaps};
} // namespace

void useFakeJoysticks(bool on) { setJoystickBackend(on ? &kFake : nullptr); }

FakeJoystick& fakeJoystick(int id)
{
    // Out-of-range ids are clamped to the first or last record: -5 gives record 0, and
    // kMaxJoysticks + 3 gives the last.
    return g_fakes[id < 0 ? 0 : (id >= kMaxJoysticks ? kMaxJoysticks - 1 : id)];
}

} // namespace Platform
