// joystick.cpp -- the joystick device over the platform's pads.
#include "engine/core/joystick.h"

#include "engine/platform/joystick.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

// Platform ids of the present joysticks in their first g_count entries;
// 33 means never scanned.
int32_t g_present[32];
// 33 can never be a real count (at most 32 ids are probed), so it marks "never scanned".
int32_t g_count = 33;

void doScan()
{
    Platform::joystickRescan();
    // The table is first filled with the identity, so positions past the count map to id position
    // - 1. With pads at ids 2 and 5 the table begins {2, 5, 2, 3, ...}, and position 3 gives id 2.
    for (int32_t i = 0; i < 32; ++i)
        g_present[i] = i;
    g_count = 0;
    for (int32_t id = 0; id < 32; ++id)
        if (Platform::joystickPresent(id))
            g_present[g_count++] = id;
}

} // namespace

Joystick::Joystick()
{
    // The constructor forces a fresh scan even if a count is already cached.
    scan(true);
    std::memset(counters_, 0, sizeof counters_);
    std::memset(states_, 0, sizeof states_);
    std::memset(lastRaw_, 0, sizeof lastRaw_);
}

int32_t Joystick::count() { return scan(false); }

int32_t Joystick::scan(bool force)
{
    if (force || g_count == 33)
        doScan();
    return g_count;
}

void Joystick::rescan() { doScan(); }

void Joystick::select(uint32_t position)
{
    // 0 is accepted and selects no joystick.
    if (position <= 32)
        selected_ = int32_t(position);
}

int32_t Joystick::platformId(uint32_t position)
{
    if (position < 1 || position > 32)
        return -1;
    // Lazy first scan, so platformId works before any Joystick exists.
    if (g_count == 33)
        doScan();
    return g_present[position - 1];
}

int32_t Joystick::axis(uint32_t code) const
{
    if (selected_ == 0)
        return 128;
    int32_t id = platformId(uint32_t(selected_));
    Platform::JoystickState state;
    Platform::JoystickCaps caps;
    if (!Platform::joystickRead(id, state) || !Platform::joystickCaps(id, caps))
        return 128;
    if (code < AxisX || code > AxisV)
        return 128;
    uint32_t a = code - AxisX;
    // a is the 0-based axis slot, so the pad must report more than a axes.
    if (caps.numAxes < a + 1)
        return 128;
    // Reversed limits are swapped and the reading is clamped into them. The result is pos / hi
    // scaled to 0..255. For example, lo 0, hi 65535, pos 32768 gives 0.50001 × 255, truncated to
    // 127. The top of the range gives 255.
    uint32_t lo = caps.axisMin[a], hi = caps.axisMax[a], pos = state.axis[a];
    if (lo > hi)
        std::swap(lo, hi);
    pos = pos < lo ? lo : (pos > hi ? hi : pos);
    if (hi < 3)
        return 128;
    float f = float(pos) / float(hi);
    f = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
    return int32_t(f * 255.0f);
}

bool Joystick::rawState(uint32_t input) const
{
    int32_t id = platformId(uint32_t(selected_));
    Platform::JoystickState state;
    Platform::JoystickCaps caps;
    if (!Platform::joystickRead(id, state) || !Platform::joystickCaps(id, caps))
        return false;
    // Inputs 1..32 are bits 0..31 of the button mask.
    if (input <= 32)
        return (state.buttons >> (input - 1)) & 1u;
    if (!caps.hasPov)
        return false;
    static const uint32_t directions[4] = {0, 18000, 27000, 9000};
    // Inputs 33..36 select entries 0..3. The hat reading must match exactly, so a value between
    // two entries answers false for all four directions.
    return state.pov == directions[input - 33];
}

bool Joystick::pressed(uint32_t input)
{
    if (selected_ == 0 || input < 1 || input > 36)
        return false;
    uint32_t i = input - 1;
    bool raw = rawState(input);
    // The platform gives no change flags, so the last raw value per input is kept here to detect
    // an edge.
    bool changed = raw != lastRaw_[i];
    if (changed)
        lastRaw_[i] = raw;
    int32_t counter = counters_[i];
    // The lambda reports the counter value read before this poll. The counter is reset only when
    // the answer is true, so it measures milliseconds since the last true answer.
    bool answer = repeatPoll(changed, raw, states_[i], settings_[i], [counter] { return counter; });
    if (answer)
        counters_[i] = 0;
    return answer;
}

bool Joystick::povPressed(uint32_t direction)
{
    if (direction > 3)
        return false;
    // Directions 0..3 become inputs 33..36.
    return pressed(PovUp + direction);
}

void Joystick::tick(int32_t ms)
{
    // An input nobody polls is never reset: saturate rather than wrap into
    // negative counts that would hold its repeat back.
    for (int32_t& c : counters_) {
        // The sum is done in 64 bits to find overflow. A negative ms can drive a counter down, and
        // it floors at the int32 minimum.
        int64_t sum = int64_t(c) + ms;
        if (sum > std::numeric_limits<int32_t>::max())
            sum = std::numeric_limits<int32_t>::max();
        if (sum < std::numeric_limits<int32_t>::min())
            sum = std::numeric_limits<int32_t>::min();
        c = int32_t(sum);
    }
}

void Joystick::resetRepeat()
{
    // lastRaw_ is kept, so a button held across the reset does not count as a new change.
    std::memset(counters_, 0, sizeof counters_);
    std::memset(states_, 0, sizeof states_);
}

void Joystick::setRepeat(uint32_t input, int32_t ms) { setRepeat(input, ms, ms); }

void Joystick::setRepeat(uint32_t input, int32_t delay, int32_t interval)
{
    if (input < 1 || input > 36)
        return;
    settings_[input - 1] = {delay, interval};
}

void Joystick::setAllRepeat(int32_t ms) { setAllRepeat(ms, ms); }

void Joystick::setAllRepeat(int32_t delay, int32_t interval)
{
    for (RepeatSetting& s : settings_)
        s = {delay, interval};
}

Joystick& Joystick::instance()
{
    static Joystick joystick;
    return joystick;
}

bool Joystick::inputPressed(uint32_t input) { return instance().pressed(input); }
void Joystick::selectJoystick(uint32_t position) { instance().select(position); }

void Joystick::setInputRepeat(uint32_t input, int32_t delay, int32_t interval)
{
    instance().setRepeat(input, delay, interval);
}

bool Joystick::povDirectionPressed(uint32_t direction)
{
    // Directions 1..4 map to 0..3.
    if (direction < 1 || direction > 4)
        return false;
    return instance().povPressed(direction - 1);
}
