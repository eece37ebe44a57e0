// progress.cpp -- challenge and feature flags and their popups.
#include "game/progress.h"

#include "engine/core/timer.h"
#include "game/context.h"
#include "game/sounds.h"

namespace Game {
namespace {

constexpr uint32_t kPopupMs = 6000;

// One popup of a kind at a time: a new start replaces the current one.
struct AnnouncePopup {
    bool active = false;
    int32_t number = 0;
    Timer timer;
};

AnnouncePopup& challengeAnnounce()
{
    static AnnouncePopup popup;
    return popup;
}

AnnouncePopup& featureAnnounce()
{
    static AnnouncePopup popup;
    return popup;
}

bool runAnnounce(AnnouncePopup& popup, int32_t number, int32_t last, bool show)
{
    if (show) {
        popup.number = number;
        popup.active = number >= 1 && number <= last;
        popup.timer.reset();
        return popup.active;
    }
    if (popup.active && popup.timer.elapsedMs() >= kPopupMs)
        popup.active = false;
    return popup.active;
}

} // namespace

void completeChallenge(GameContext& ctx, Challenge n)
{
    const int32_t i = valueOf(n);
    if (ctx.testMode || i < 1 || i > 12)
        return;
    if (ctx.statistics.challengeFlags[i - 1] == 0) {
        ctx.statistics.challengeFlags[i - 1] = 1;
        challengePopup(ctx, n, true);
    }
    unlockFeature(ctx, Feature::Challenges);
}

void unlockFeature(GameContext& ctx, Feature n)
{
    const int32_t i = valueOf(n);
    if (ctx.testMode || i < 1 || i > 4 || ctx.statistics.featureFlags[i - 1] != 0)
        return;
    ctx.statistics.featureFlags[i - 1] = 1;
    featurePopup(ctx, n, true);
}

bool challengePopup(GameContext& ctx, Challenge n, bool show)
{
    const bool active = runAnnounce(challengeAnnounce(), valueOf(n), 12, show);
    if (show && active)
        playSound(ctx, GameSound::Achiev);
    return active;
}

bool featurePopup(GameContext&, Feature n, bool show)
{
    return runAnnounce(featureAnnounce(), valueOf(n), 4, show);
}

} // namespace Game
