// keyboard.cpp -- the keyboard device over the raw key state.
#include "engine/core/keyboard.h"

#include "engine/core/raw_input.h"

#include <cstring>

namespace {
// Only the first Keyboard clears the shared raw key state, so later ones leave keys already held
// intact.
bool g_keyboardMade = false;
} // namespace

Keyboard::Keyboard()
{
    std::memset(states_, 0, sizeof states_);
    if (!g_keyboardMade) {
        RawInput& r = Input::raw();
        std::memset(r.keyDown, 0, sizeof r.keyDown);
        std::memset(r.keyChanged, 0, sizeof r.keyChanged);
        g_keyboardMade = true;
    }
}

bool Keyboard::pressed(uint32_t code)
{
    if (code > 255)
        return false;
    RawInput& r = Input::raw();
    // The change flag is consumed here, so each raw change is reported to one pressed call only.
    bool changed = r.keyChanged[code];
    r.keyChanged[code] = false;
    Timer& t = timers_[code];
    bool answer = repeatPoll(changed, r.keyDown[code], states_[code], settings_[code],
                             [&t] { return t.elapsedMs(); });
    if (answer)
        t.reset();
    return answer;
}

void Keyboard::reset()
{
    for (Timer& t : timers_)
        t.reset();
    std::memset(states_, 0, sizeof states_);
    RawInput& r = Input::raw();
    std::memset(r.keyDown, 0, sizeof r.keyDown);
    std::memset(r.keyChanged, 0, sizeof r.keyChanged);
}

void Keyboard::setRepeat(uint32_t number, int32_t ms) { setRepeat(number, ms, ms); }

void Keyboard::setRepeat(uint32_t number, int32_t delay, int32_t interval)
{
    // Numbers are 1-based while pressed takes 0-based codes. setRepeat(66, ...) configures code
    // 65.
    if (number < 1 || number > 256)
        return;
    settings_[number - 1] = {delay, interval};
}

void Keyboard::setAllRepeat(int32_t ms) { setAllRepeat(ms, ms); }

void Keyboard::setAllRepeat(int32_t delay, int32_t interval)
{
    for (RepeatSetting& s : settings_)
        s = {delay, interval};
}

Keyboard& Keyboard::instance()
{
    static Keyboard keyboard;
    return keyboard;
}

bool Keyboard::keyPressed(uint32_t code) { return instance().pressed(code); }

void Keyboard::setKeyRepeat(uint32_t number, int32_t delay, int32_t interval)
{
    instance().setRepeat(number, delay, interval);
}
