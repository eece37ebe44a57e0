// repeat.h -- the press-and-repeat rule shared by the keyboard, the mouse and
// the joystick: a fresh press, a repeat after the delay, then one per interval.
#pragma once
#include <cstdint>

struct RepeatSetting {
    int32_t delay = 0;      // ms before the first repeat
    int32_t interval = 0;   // ms between later repeats
};

enum RepeatState : uint8_t { RepeatIdle = 0, RepeatPressed = 1, RepeatRepeating = 2 };

// One poll of one input. `changed` says the raw state flipped since the last
// poll, `down` is the raw state now. `elapsedMs()` is read only in the
// pressed and repeating states; on a true answer the caller restarts its
// clock for the input. Delay and interval compare as unsigned values.
template <class ElapsedMs>
bool repeatPoll(bool changed, bool down, uint8_t& state, const RepeatSetting& s, ElapsedMs elapsedMs)
{
    uint8_t next;
    if (changed) {
        state = RepeatIdle;
        next = RepeatPressed;
    } else if (state == RepeatPressed) {
        if (uint32_t(elapsedMs()) < uint32_t(s.delay))
            return false;
        next = RepeatRepeating;
    } else if (state == RepeatRepeating) {
        if (uint32_t(elapsedMs()) < uint32_t(s.interval))
            return false;
        next = RepeatRepeating;
    } else {
        next = RepeatPressed;
    }
    if (!down) {
        state = RepeatIdle;
        return false;
    }
    state = next;
    return true;
}
