// raw_input.cpp -- writes to the process-wide raw input state.
#include "engine/core/raw_input.h"

namespace Input {

RawInput& raw()
{
    // Value-initialised: every key and button up, every changed flag clear, wheel 0.
    static RawInput state{};
    return state;
}

void setKey(uint32_t code, bool down)
{
    if (code > 255)
        return;
    RawInput& r = raw();
    // Only a flip sets the changed flag, so a repeated down message for a held key leaves it as it
    // was; the flag stays set until a device clears it.
    if (r.keyDown[code] != down)
        r.keyChanged[code] = true;
    r.keyDown[code] = down;
}

void setButton(uint32_t button, bool down)
{
    if (button > 2)
        return;
    RawInput& r = raw();
    if (r.buttonDown[button] != down)
        r.buttonChanged[button] = true;
    r.buttonDown[button] = down;
}

// Notches accumulate until a reader resets the wheel.
void addWheel(int32_t notches) { raw().wheel += notches; }

void releaseAll()
{
    RawInput& r = raw();
    for (int k = 0; k < 256; ++k) {
        if (r.keyDown[k]) {
            r.keyChanged[k] = true;
            r.keyDown[k] = false;
        }
    }
    for (int b = 0; b < 3; ++b) {
        if (r.buttonDown[b]) {
            r.buttonChanged[b] = true;
            r.buttonDown[b] = false;
        }
    }
}

} // namespace Input
