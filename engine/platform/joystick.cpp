// joystick.cpp -- routes the pad functions to the system's set or a stand-in,
// after the id checks every set shares.
#include "engine/platform/joystick.h"

#include "engine/platform/backend.h"

namespace Platform {

namespace {
const JoystickBackend* g_pads = &kSystemJoysticks;

bool validId(int id) { return id >= 0 && id < kMaxJoysticks; }
} // namespace

void setJoystickBackend(const JoystickBackend* backend) { g_pads = backend ? backend : &kSystemJoysticks; }

int joystickRescan() { return g_pads->rescan(); }

bool joystickPresent(int id) { return validId(id) && g_pads->present(id); }

bool joystickRead(int id, JoystickState& state) { return joystickPresent(id) && g_pads->read(id, state); }

bool joystickCaps(int id, JoystickCaps& caps) { return joystickPresent(id) && g_pads->caps(id, caps); }

} // namespace Platform
