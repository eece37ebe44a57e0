// mouse.h -- the mouse device: three buttons with the repeat rule while the
// cursor is over the window, the wheel, and the cursor position.
#pragma once
#include "engine/core/repeat.h"
#include "engine/core/timer.h"

#include <cstdint>

namespace Input {
// True when the cursor lies in the window's client area, its right and
// bottom edges included; false while there is no window.
bool cursorInClient();
} // namespace Input

class Mouse {
public:
    // Button codes of pressed().
    enum : uint32_t { Left = 10, Right = 11, Middle = 12 };

    // Repeat 0/0 for every button; the first mouse of the process also
    // clears the raw button state.
    Mouse();

    // The repeat rule on a button code (10 left, 11 right, 12 middle). With
    // the cursor outside the window every held button is released first and
    // the answer is false.
    bool pressed(uint32_t code);
    void reset();
    // Settings of button number 1..3 (left, right, middle); others ignored.
    void setRepeat(uint32_t number, int32_t ms);
    void setRepeat(uint32_t number, int32_t delay, int32_t interval);
    void setAllRepeat(int32_t ms);
    void setAllRepeat(int32_t delay, int32_t interval);

    // Button number 1 left, 2 right, 3 middle on the process-wide mouse.
    static bool buttonPressed(uint32_t number);
    static int32_t wheel();
    static void resetWheel();
    // Cursor in client coordinates; a null pointer is skipped.
    static void clientPos(int32_t* x, int32_t* y);
    static int32_t clientX();
    static int32_t clientY();
    // Cursor in screen coordinates; a null pointer is skipped.
    static void screenPos(int32_t* x, int32_t* y);
    static int32_t screenX();
    static int32_t screenY();
    static void setCursorPos(int32_t x, int32_t y);
    static void setCursorX(int32_t x);
    static void setCursorY(int32_t y);
    static void showCursor(bool show);
    static bool isCursorShown();
    static void setButtonRepeat(uint32_t number, int32_t delay, int32_t interval);

    // The process-wide mouse, created on first use.
    static Mouse& instance();

private:
    Timer timers_[3];
    RepeatSetting settings_[3];
    uint8_t states_[3];
};
