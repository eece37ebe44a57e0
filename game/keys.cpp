// keys.cpp -- game keys over the keyboard and the joystick, with the
// per-frame answer cache and the repeat of the joystick axes.
#include "game/keys.h"

#include "engine/core/raw_input.h"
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

// The answers of the current frame.
std::map<uint16_t, bool>& answerCache()
{
    static std::map<uint16_t, bool> cache;
    return cache;
}

bool keyboardPressed(GameContext&, uint8_t code) { return Input::raw().keyDown[code]; }

bool joystickPressed(GameContext&, uint8_t) { return false; }

} // namespace

void setFixedKeys(GameContext& ctx)
{
    for (int k = 0; k < kGameKeyCount; ++k)
        ctx.keyCodes[k] = kFixedKeyCodes[k];
}

bool queryKey(GameContext& ctx, GameKey key, bool clear, bool allowJoystick)
{
    std::map<uint16_t, bool>& cache = answerCache();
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
    if (keyboardPressed(ctx, ctx.keyCodes[k])) {
        cache[uint16_t(k)] = true;
        return true;
    }
    // A keyboard-only query leaves the joystick to a later query this frame.
    if (!allowJoystick)
        return false;
    const bool answer = joystickPressed(ctx, ctx.gameState.padSettings.controls[k]);
    cache[uint16_t(k)] = answer;
    return answer;
}

bool keyPressed(GameContext& ctx, GameKey key) { return queryKey(ctx, key, false, true); }

bool queryKeyWithJoystick(GameContext& ctx, GameKey key, bool clear)
{
    return queryKey(ctx, key, clear, true);
}

void resetInput(GameContext&) {}

} // namespace Game
