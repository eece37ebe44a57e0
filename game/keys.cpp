// keys.cpp -- game keys over the keyboard and the joystick, with the
// per-frame answer cache and the repeat of the joystick axes.
#include "game/keys.h"

#include "engine/core/timer.h"
#include "game/context.h"

#include <map>

namespace Game {

const uint8_t kFixedKeyCodes[kGameKeyCount] = {
    0x41, 0x5A, 0x45, 0x52, 0x54, 0x59, // A Z E R T Y
    0x0D, 0x08,                         // Enter, Backspace
    0x26, 0x28, 0x25, 0x27,             // Up, Down, Left, Right
};

namespace {

constexpr int32_t kRepeatDelayMs = 400;
constexpr int32_t kRepeatIntervalMs = 50;
constexpr int kAxisControls = JoystickControl::LastAxis - JoystickControl::FirstAxis + 1;

// The answers of the current frame.
std::map<uint16_t, bool>& keyAnswerCache()
{
    static std::map<uint16_t, bool> cache;
    return cache;
}

// The device does not repeat its axes; each axis control gets the same
// rhythm here: a fresh press, then after 400 ms, then every 50 ms.
struct AxisRepeat {
    bool last = false;
    uint8_t state = 0;  // 0 idle, 1 pressed once, 2 repeating
    Timer timer;
};

AxisRepeat& axisRepeatState(int index)
{
    static AxisRepeat states[kAxisControls];
    return states[index];
}

bool axisControlPressed(Joystick& joystick, uint8_t control)
{
    const int index = control - JoystickControl::FirstAxis;
    const int32_t value = joystick.axis(Joystick::AxisX + uint32_t(index / 2));
    const bool active = index % 2 == 0 ? value < 64 : value > 192;

    AxisRepeat& a = axisRepeatState(index);
    uint8_t step = 1;
    if (active != a.last) {
        a.state = 0;
        a.last = active;
    } else if (a.state == 1) {
        if (a.timer.elapsedMs() < uint32_t(kRepeatDelayMs))
            return false;
        step = 2;
    } else if (a.state == 2) {
        if (a.timer.elapsedMs() < uint32_t(kRepeatIntervalMs))
            return false;
        step = 2;
    }
    if (!active) {
        a.state = 0;
        return false;
    }
    a.timer.reset();
    a.state = step;
    return true;
}

bool joystickPressed(Joystick& joystick, uint8_t control)
{
    using namespace JoystickControl;
    if (control >= FirstButton && control <= LastButton)
        return joystick.pressed(control);
    if (control >= PovUp && control <= PovRight)
        return joystick.povPressed(uint32_t(control - PovUp));
    if (control >= FirstAxis && control <= LastAxis)
        return axisControlPressed(joystick, control);
    return false;  // none, or a code no control has
}

} // namespace

void setFixedKeys(GameContext& ctx)
{
    for (int k = 0; k < kGameKeyCount; ++k)
        ctx.keyCodes[k] = kFixedKeyCodes[k];
}

bool queryKey(GameContext& ctx, GameKey key, bool clear, bool allowJoystick)
{
    std::map<uint16_t, bool>& cache = keyAnswerCache();
    if (clear) {
        cache.clear();
        return false;
    }
    const int32_t k = valueOf(key);
    if (k < 0 || k >= kGameKeyCount)
        return false;
    const auto found = cache.find(uint16_t(k));
    if (found != cache.end())
        return found->second;
    if (ctx.keyboard.pressed(ctx.keyCodes[k])) {
        cache[uint16_t(k)] = true;
        return true;
    }
    // A keyboard-only query leaves the joystick to a later query this frame.
    if (!allowJoystick)
        return false;
    const bool answer = joystickPressed(ctx.joystick, ctx.gameState.padSettings.controls[k]);
    cache[uint16_t(k)] = answer;
    return answer;
}

bool keyPressed(GameContext& ctx, GameKey key) { return queryKey(ctx, key, false, true); }

bool queryKeyWithJoystick(GameContext& ctx, GameKey key, bool clear)
{
    return queryKey(ctx, key, clear, true);
}

void resetInput(GameContext& ctx)
{
    ctx.keyboard.reset();
    ctx.joystick.resetRepeat();
    ctx.keyboard.setAllRepeat(kRepeatDelayMs, kRepeatIntervalMs);
    ctx.joystick.setAllRepeat(kRepeatDelayMs, kRepeatIntervalMs);
}

} // namespace Game
