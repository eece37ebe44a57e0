// joystick.h -- the joystick device: one selected pad as axes 0..255, and
// inputs 1..36 (buttons 1..32, hat up/down/left/right 33..36) with the
// repeat rule measured on counters advanced by the frame time.
#pragma once
#include "engine/core/repeat.h"

#include <cstdint>

class Joystick {
public:
    enum Axis : uint32_t { AxisX = 4, AxisY = 5, AxisZ = 6, AxisR = 7, AxisU = 8, AxisV = 9 };
    enum : uint32_t { PovUp = 33, PovDown = 34, PovLeft = 35, PovRight = 36 };

    // Scans the devices; nothing selected; all repeat tables cleared.
    Joystick();

    // Number of joysticks present, scanning first if never scanned.
    static int32_t count();
    // Scans when never scanned or when forced; returns the count.
    static int32_t scan(bool force);
    static void rescan();

    // Positions 0..32 are stored (0 selects none); larger ones are ignored.
    void select(uint32_t position);
    int32_t selected() const { return selected_; }

    // Axis code 4..9 as 0..255; 128 when there is no such axis or no answer.
    int32_t axis(uint32_t code) const;
    // Input 1..36 with the repeat rule; false for other numbers.
    bool pressed(uint32_t input);
    // Direction 0 up, 1 down, 2 left, 3 right.
    bool povPressed(uint32_t direction);
    // Advances every repeat counter; counters saturate instead of wrapping.
    void tick(int32_t ms);
    // Counters and states cleared; settings and last raw values kept.
    void resetRepeat();
    // Settings of input 1..36; others ignored.
    void setRepeat(uint32_t input, int32_t ms);
    void setRepeat(uint32_t input, int32_t delay, int32_t interval);
    void setAllRepeat(int32_t ms);
    void setAllRepeat(int32_t delay, int32_t interval);

    // The process-wide joystick, created on first use.
    static Joystick& instance();
    static bool inputPressed(uint32_t input);
    static void selectJoystick(uint32_t position);
    static void setInputRepeat(uint32_t input, int32_t delay, int32_t interval);
    // Direction 1 up, 2 down, 3 left, 4 right on the process-wide joystick.
    static bool povDirectionPressed(uint32_t direction);

    // The platform id a 1-based position names (position - 1 past the count).
    static int32_t platformId(uint32_t position);

private:
    bool rawState(uint32_t input) const;

    int32_t counters_[36];
    RepeatSetting settings_[36];
    uint8_t states_[36];
    bool lastRaw_[36];
    int32_t selected_ = 0;
};
