// raw_input.h -- the process-wide raw key, mouse-button and wheel state.
// The window procedure writes it as messages arrive; the input devices read it.
#pragma once
#include <cstdint>

struct RawInput {
    bool keyDown[256];
    bool keyChanged[256];   // set when keyDown flips; cleared by the device that reads it
    bool buttonDown[3];     // 0 left, 1 right, 2 middle
    bool buttonChanged[3];
    int32_t wheel;          // notches, positive away from the user
};

namespace Input {

// The one raw state of the process (all up, wheel 0 at start).
RawInput& raw();
// Codes above 255 are ignored; the changed flag is set when the state flips.
void setKey(uint32_t code, bool down);
// Buttons above 2 are ignored; otherwise as setKey.
void setButton(uint32_t button, bool down);
void addWheel(int32_t notches);
// Every key and button that is down goes up with its changed flag set; the
// wheel is untouched.
void releaseAll();

} // namespace Input
