// keyboard.h -- the keyboard device: pressed-with-repeat answers per virtual
// key over the raw key state.
#pragma once
#include "engine/core/repeat.h"
#include "engine/core/timer.h"

#include <cstdint>

class Keyboard {
public:
    // Repeat 0/0 for every key; the first keyboard of the process also
    // clears the raw key state.
    Keyboard();

    // The repeat rule for virtual key code; false for codes above 255.
    bool pressed(uint32_t code);
    // All repeat timers and states reset, every raw key up with no change pending.
    void reset();
    // Settings of the key whose code is number - 1; numbers outside 1..256 are ignored.
    void setRepeat(uint32_t number, int32_t ms);
    void setRepeat(uint32_t number, int32_t delay, int32_t interval);
    void setAllRepeat(int32_t ms);
    void setAllRepeat(int32_t delay, int32_t interval);

    // The process-wide keyboard, created on first use.
    static Keyboard& instance();
    static bool keyPressed(uint32_t code);
    static void setKeyRepeat(uint32_t number, int32_t delay, int32_t interval);

private:
    Timer timers_[256];
    RepeatSetting settings_[256];
    uint8_t states_[256];
};
