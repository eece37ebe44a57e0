// mouse.cpp -- the mouse device over the raw button state and the platform cursor.
#include "engine/core/mouse.h"

#include "engine/core/raw_input.h"
#include "engine/platform/cursor.h"

#include <cstring>

namespace {
// Set by the first Mouse built, so only that one clears the raw button state; later mice keep
// whatever the window procedure has recorded.
bool g_mouseMade = false;
bool g_cursorShown = true;
} // namespace

bool Input::cursorInClient()
{
    int ox, oy, w, h, x, y;
    if (!Platform::clientArea(ox, oy, w, h))
        return false;
    Platform::cursorScreenPos(x, y);
    // Both ends are inclusive, so a cursor at x = ox + w still counts as inside the client area.
    return ox <= x && x <= ox + w && oy <= y && y <= oy + h;
}

Mouse::Mouse()
{
    // All zero is RepeatIdle for every button, so a button already held reads as a fresh press on
    // the first poll.
    std::memset(states_, 0, sizeof states_);
    if (!g_mouseMade) {
        RawInput& r = Input::raw();
        std::memset(r.buttonDown, 0, sizeof r.buttonDown);
        std::memset(r.buttonChanged, 0, sizeof r.buttonChanged);
        g_mouseMade = true;
    }
}

bool Mouse::pressed(uint32_t code)
{
    RawInput& r = Input::raw();
    if (!Input::cursorInClient()) {
        // Outside the window the buttons count as let go, so a button held
        // while coming back reads as no press until it is pressed again.
        for (int b = 0; b < 3; ++b) {
            if (r.buttonDown[b]) {
                r.buttonDown[b] = false;
                r.buttonChanged[b] = true;
            }
        }
        return false;
    }
    // The range check comes after the release loop, so even an unknown code releases held buttons
    // while the cursor is outside.
    if (code < Left || code > Middle)
        return false;
    uint32_t b = code - Left;
    // Reading the changed flag clears it, so each flip of the raw state is seen by one poll only.
    bool changed = r.buttonChanged[b];
    r.buttonChanged[b] = false;
    Timer& t = timers_[b];
    bool answer = repeatPoll(changed, r.buttonDown[b], states_[b], settings_[b],
                             [&t] { return t.elapsedMs(); });
    // The timer restarts only on a true answer, so delay and interval run from the last reported
    // press. With the default 0/0 setting every poll while the button is down answers true: the
    // first through the flip, each later one because no elapsed time is below 0.
    if (answer)
        t.reset();
    return answer;
}

void Mouse::reset()
{
    for (Timer& t : timers_)
        t.reset();
    std::memset(states_, 0, sizeof states_);
    RawInput& r = Input::raw();
    std::memset(r.buttonDown, 0, sizeof r.buttonDown);
    std::memset(r.buttonChanged, 0, sizeof r.buttonChanged);
}

void Mouse::setRepeat(uint32_t number, int32_t ms) { setRepeat(number, ms, ms); }

void Mouse::setRepeat(uint32_t number, int32_t delay, int32_t interval)
{
    if (number < 1 || number > 3)
        return;
    settings_[number - 1] = {delay, interval};
}

void Mouse::setAllRepeat(int32_t ms) { setAllRepeat(ms, ms); }

void Mouse::setAllRepeat(int32_t delay, int32_t interval)
{
    for (RepeatSetting& s : settings_)
        s = {delay, interval};
}

Mouse& Mouse::instance()
{
    static Mouse mouse;
    return mouse;
}

bool Mouse::buttonPressed(uint32_t number)
{
    if (number < 1 || number > 3)
        return false;
    // Number 1 maps to code 10 (Left), 2 to 11, 3 to 12 (Middle).
    return instance().pressed(Left + number - 1);
}

int32_t Mouse::wheel()
{
    // Creating the process-wide mouse first makes sure the raw button state has been cleared once
    // before it is read.
    instance();
    return Input::raw().wheel;
}

void Mouse::resetWheel()
{
    instance();
    Input::raw().wheel = 0;
}

void Mouse::screenPos(int32_t* x, int32_t* y)
{
    instance();
    int sx, sy;
    Platform::cursorScreenPos(sx, sy);
    if (x != nullptr)
        *x = sx;
    if (y != nullptr)
        *y = sy;
}

int32_t Mouse::screenX()
{
    int32_t x;
    screenPos(&x, nullptr);
    return x;
}

int32_t Mouse::screenY()
{
    int32_t y;
    screenPos(nullptr, &y);
    return y;
}

void Mouse::clientPos(int32_t* x, int32_t* y)
{
    int32_t sx, sy;
    screenPos(&sx, &sy);
    // Client coordinates are the screen position minus the client area's origin: a cursor at (500,
    // 300) with origin (100, 50) gives (400, 250).
    int ox = 0, oy = 0, w, h;
    Platform::clientArea(ox, oy, w, h);
    if (x != nullptr)
        *x = sx - ox;
    if (y != nullptr)
        *y = sy - oy;
}

int32_t Mouse::clientX()
{
    int32_t x;
    clientPos(&x, nullptr);
    return x;
}

int32_t Mouse::clientY()
{
    int32_t y;
    clientPos(nullptr, &y);
    return y;
}

void Mouse::setCursorPos(int32_t x, int32_t y)
{
    instance();
    Platform::setCursorScreenPos(x, y);
}

// The other coordinate is read back from the current screen position, so the cursor stays where it
// is on that axis.
void Mouse::setCursorX(int32_t x) { setCursorPos(x, screenY()); }
void Mouse::setCursorY(int32_t y) { setCursorPos(screenX(), y); }

void Mouse::showCursor(bool show)
{
    // Only the last request is recorded; isCursorShown returns it without asking the platform.
    g_cursorShown = show;
    Platform::showCursor(show);
}

bool Mouse::isCursorShown() { return g_cursorShown; }

void Mouse::setButtonRepeat(uint32_t number, int32_t delay, int32_t interval)
{
    instance().setRepeat(number, delay, interval);
}
