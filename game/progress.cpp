// progress.cpp -- challenge and feature flags.
#include "game/progress.h"

#include "game/context.h"
#include "game/sounds.h"

namespace Game {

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

} // namespace Game
