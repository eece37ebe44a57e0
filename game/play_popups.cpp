// play_popups.cpp -- start, sound and lifetime of the play popups.
#include "game/play_popups.h"

#include "engine/core/timer.h"
#include "game/context.h"
#include "game/sounds.h"

namespace Game {
namespace {

constexpr int kKinds = 5;
constexpr uint32_t kPopupMs = 4000;
constexpr uint32_t kRandomStartDelayMs = 500;

// Indexed by kind 1..5; slot 0 is unused.
struct Popups {
    bool active[kKinds + 1] = {};
    Timer timers[kKinds + 1];
};

Popups& popups()
{
    static Popups p;
    return p;
}

bool validKind(int32_t k) { return k >= 1 && k <= kKinds; }

} // namespace

bool playPopup(GameContext& ctx, PlayPopup kind, bool show)
{
    Popups& p = popups();
    const int32_t k = valueOf(kind);
    if (show) {
        if (!validKind(k))
            return false;
        p.active[k] = true;
        p.timers[k].reset();
        if (kind == PlayPopup::Combo)
            playSound(ctx, GameSound::Combo);
        else if (kind == PlayPopup::Quad)
            playSound(ctx, GameSound::TMelquist);
        return true;
    }
    bool any = false;
    for (int i = 1; i <= kKinds; ++i) {
        if (!p.active[i])
            continue;
        any = true;
        uint32_t t = p.timers[i].elapsedMs();
        if (i == valueOf(PlayPopup::RandomStart)) {
            if (t <= kRandomStartDelayMs)
                continue;  // waits, not yet shown
            t -= kRandomStartDelayMs;
        }
        if (t >= kPopupMs)
            p.active[i] = false;
    }
    return any;
}

bool drawPlayPopups(GameContext& ctx) { return playPopup(ctx, PlayPopup(0), false); }

bool popupActive(PlayPopup kind)
{
    const int32_t k = valueOf(kind);
    return validKind(k) && popups().active[k];
}

} // namespace Game
