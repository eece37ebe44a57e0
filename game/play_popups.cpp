// play_popups.cpp -- start, sound, lifetime and zoom of the play popups.
#include "game/play_popups.h"

#include "engine/core/timer.h"
#include "engine/graphics/texture.h"
#include "game/context.h"
#include "game/draw.h"
#include "game/sounds.h"

namespace Game {
namespace {

// Kinds are numbered 1..5, and every array below is indexed by kind directly.
constexpr int kKinds = 5;
constexpr uint32_t kPopupMs = 4000;
constexpr uint32_t kRandomStartDelayMs = 500;
constexpr uint32_t kZoomMs = 1000;

// The centre of each kind's popup, indexed by kind 1..5.
struct Centre {
    int32_t x, y;
};
constexpr Centre kCentres[kKinds + 1] = {{0, 0}, {232, 127}, {398, 96}, {413, 123}, {413, 157}, {413, 193}};

// Indexed by kind 1..5; slot 0 is unused.
struct Popups {
    bool active[kKinds + 1] = {};
    Timer popupTimers[kKinds + 1];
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
        // Starting a kind that is already running restarts its timer, so the zoom plays again from
        // three times its size.
        p.active[k] = true;
        p.popupTimers[k].reset();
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
        // This is set before the expiry check, so the call that retires the last popup still
        // returns true.
        any = true;
        uint32_t t = p.popupTimers[i].elapsedMs();
        if (i == valueOf(PlayPopup::RandomStart)) {
            if (t <= kRandomStartDelayMs)
                continue;  // waits, not yet shown
            // The random-start popup waits 500 ms, then runs its full 4000 ms, and ends 4500 ms
            // after its start.
            t -= kRandomStartDelayMs;
        }
        if (t >= kPopupMs) {
            p.active[i] = false;
            continue;
        }
        // Kinds 1..5 use the texture slots Popup..Popup + 4.
        drawZoomPopup(&ctx.textures[valueOf(TextureSlot::Popup) - 1 + i], kCentres[i].x, kCentres[i].y, t);
    }
    return any;
}

bool drawZoomPopup(Texture* texture, int32_t centreX, int32_t centreY, uint32_t elapsedMs)
{
    if (!texture || elapsedMs >= kPopupMs)
        return false;
    // Three times its size at the start, shrinking to its size over a second.
    const float zoom = elapsedMs < kZoomMs ? float(300 - int32_t(elapsedMs / 5)) * 0.01f : 1.0f;
    const int32_t w = texture->width(), h = texture->height();
    if (w != 0 && h != 0 && zoom > 0.0f)
        drawTextureAt(5, texture, int32_t(float(centreX) - float(w) * 0.5f), int32_t(float(centreY) - float(h) * 0.5f),
                      uint32_t(float(w) * zoom), uint32_t(float(h) * zoom));
    // The result is true even when a zero-sized texture drew nothing.
    return true;
}

bool drawPlayPopups(GameContext& ctx) { return playPopup(ctx, PlayPopup(0), false); }

bool popupActive(PlayPopup kind)
{
    const int32_t k = valueOf(kind);
    // The range check keeps an out-of-range kind from indexing past the array.
    return validKind(k) && popups().active[k];
}

} // namespace Game
