// joystick.cpp -- game pads through SDL's joystick API, translated to the
// engine's conventions (unsigned axes, hat angles, centred hat as no direction).
#include "engine/platform/backend.h"

#include <SDL.h>

namespace Platform {

namespace {

// Slot pairs an open SDL handle with its instance ID. A default Slot (null handle, instance -1) is
// a free slot, and assigning Slot{} frees one.
struct Slot {
    SDL_Joystick* handle = nullptr;
    SDL_JoystickID instance = -1;
};

// The index into g_slots is the engine's joystick id. A device keeps its slot as long as it stays
// attached, even when SDL's device indices shift after other pads are unplugged.
Slot g_slots[kMaxJoysticks];

bool ensureSubsystem()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK))
        return true;
    return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

// Gives null for an id out of range, a free slot, or a device that has been unplugged but not yet
// freed by sdlRescan.
SDL_Joystick* openHandle(int id)
{
    if (id < 0 || id >= kMaxJoysticks)
        return nullptr;
    SDL_Joystick* j = g_slots[id].handle;
    if (j == nullptr || !SDL_JoystickGetAttached(j))
        return nullptr;
    return j;
}

// Angles are in hundredths of a degree, clockwise from up: SDL_HAT_RIGHTDOWN gives 13500, that is
// 135 degrees.
uint32_t hatToPov(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kPovCentered; // centred, or an impossible combination
    }
}

int sdlRescan()
{
    if (!ensureSubsystem())
        return 0;
    // The update refreshes SDL's attached state, so the pass below sees pads that were unplugged
    // since the last call.
    SDL_JoystickUpdate();
    // Forget devices that went away, so their slots can be reused.
    for (auto& s : g_slots) {
        if (s.handle != nullptr && !SDL_JoystickGetAttached(s.handle)) {
            SDL_JoystickClose(s.handle);
            s = Slot{};
        }
    }
    int count = SDL_NumJoysticks();
    // Each device index whose instance is not already held by a slot is opened into the first free
    // slot. With no free slot the device is skipped. A failed open leaves the slot null, so it
    // stays free.
    for (int index = 0; index < count; ++index) {
        SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        bool open = false;
        for (auto& s : g_slots)
            open = open || (s.handle != nullptr && s.instance == instance);
        if (open)
            continue;
        for (auto& s : g_slots) {
            if (s.handle == nullptr) {
                s.handle = SDL_JoystickOpen(index);
                s.instance = s.handle != nullptr ? SDL_JoystickInstanceID(s.handle) : -1;
                break;
            }
        }
    }
    // The count goes through openHandle, so only slots whose device is still attached are counted.
    int present = 0;
    for (int id = 0; id < kMaxJoysticks; ++id)
        present += openHandle(id) != nullptr ? 1 : 0;
    return present;
}

bool sdlPresent(int id) { return openHandle(id) != nullptr; }

// The routing has checked that the device is present.
bool sdlRead(int id, JoystickState& state)
{
    // There is no null check because the caller guarantees the device is present. The update comes
    // before the reads so the values are current.
    SDL_Joystick* j = openHandle(id);
    SDL_JoystickUpdate();
    state = JoystickState{};
    int axes = SDL_JoystickNumAxes(j);
    // Signed SDL axes are shifted to unsigned: -32768 becomes 0, 0 becomes 32768 and 32767 becomes
    // 65535. Only the first six axes and 32 buttons fit in the state.
    for (int a = 0; a < axes && a < 6; ++a)
        state.axis[a] = uint32_t(int32_t(SDL_JoystickGetAxis(j, a)) + 32768);
    int buttons = SDL_JoystickNumButtons(j);
    for (int b = 0; b < buttons && b < 32; ++b)
        if (SDL_JoystickGetButton(j, b))
            state.buttons |= 1u << b;
    // Only the first hat is read. Without a hat, pov keeps the default that JoystickState{} gave
    // it.
    if (SDL_JoystickNumHats(j) > 0)
        state.pov = hatToPov(SDL_JoystickGetHat(j, 0));
    return true;
}

bool sdlCaps(int id, JoystickCaps& caps)
{
    SDL_Joystick* j = openHandle(id);
    caps = JoystickCaps{};
    int axes = SDL_JoystickNumAxes(j);
    // A negative count (an SDL error) becomes 0, and the count is capped at 6 to match sdlRead.
    caps.numAxes = uint32_t(axes < 0 ? 0 : (axes > 6 ? 6 : axes));
    // All six axes report 0 to 65535, including those beyond numAxes.
    for (int a = 0; a < 6; ++a) {
        caps.axisMin[a] = 0;
        caps.axisMax[a] = 65535;
    }
    caps.hasPov = SDL_JoystickNumHats(j) > 0;
    return true;
}

} // namespace

// The entries are in the order of JoystickBackend's members.
const JoystickBackend kSystemJoysticks = {sdlRescan, sdlPresent, sdlRead, sdlCaps};

} // namespace Platform
