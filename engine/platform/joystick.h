// joystick.h -- game pads as the engine sees them: up to 32 devices numbered
// 0..31, each with up to six axes in 0..65535, a 32-bit button mask and one
// point-of-view hat in hundredths of a degree.
#pragma once
#include <cstdint>

namespace Platform {

constexpr int kMaxJoysticks = 32;
// Hat reading when no direction is pressed.
constexpr uint32_t kPovCentered = 0xFFFF;

struct JoystickCaps {
    uint32_t numAxes = 0;           // axes X, Y, Z, R, U, V in that order
    uint32_t axisMin[6] = {};
    uint32_t axisMax[6] = {};
    bool hasPov = false;
};

struct JoystickState {
    uint32_t axis[6] = {};          // 0..65535, centre 32768
    uint32_t buttons = 0;           // bit n-1 for button n
    uint32_t pov = kPovCentered;    // 0 up, 9000 right, 18000 down, 27000 left, diagonals between
};

// Opens every attached device not yet open (keeping those already open) and
// closes those that went away. Returns the number of devices present.
int joystickRescan();
// True when device id (0..31) is present and answers.
bool joystickPresent(int id);
// Reads the device; false when it is absent or does not answer.
bool joystickRead(int id, JoystickState& state);
// Its capabilities; false when it is absent.
bool joystickCaps(int id, JoystickCaps& caps);

// The same functions as a set, so tests can stand fake pads behind them.
// The routing checks the id range before the set is asked.
struct JoystickBackend {
    int (*rescan)();
    bool (*present)(int id);
    bool (*read)(int id, JoystickState& state);
    bool (*caps)(int id, JoystickCaps& caps);
};
// Routes every function above to `backend`; null restores the system's.
void setJoystickBackend(const JoystickBackend* backend);

} // namespace Platform
