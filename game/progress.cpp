// progress.cpp -- challenge and feature flags, play time, and the keys of
// the challenges and help screens.
#include "game/progress.h"

#include "game/context.h"
#include "game/keys.h"
#include "game/sounds.h"

namespace Game {
namespace {

// Compared with >, so the themes unlock once 7200 seconds have been counted.
constexpr uint32_t kThemesAfterSeconds = 7199;      // two hours of normal play
constexpr uint32_t kTenHoursSeconds = 35999;

// The secret sequence of the challenges screen: each step a key and the
// challenge it must leave selected.
struct SecretStep {
    GameKey key;
    int32_t challenge;
};
// Each key is matched with the selection it leaves. From challenge 1 (row 0, column 0): Down gives
// 4, Right gives 5 and then 6, Special keeps 6, and Up wraps to row 0, column 2, which is
// challenge 3.
constexpr SecretStep kSecretSequence[5] = {
    {GameKey::Down, 4}, {GameKey::Right, 5}, {GameKey::Right, 6}, {GameKey::Special, 6}, {GameKey::Up, 3},
};

// The index of the next expected step, shared by every call of challengesScreenInput. It stays
// 0..4 because reaching 5 resets it.
uint8_t hiddenSequenceStep = 0;
uint32_t selectedFeatureNumber = 1;

// Moves whole seconds out of an accumulator; it keeps 1..1000 ms once past 1000.
uint32_t takeSeconds(uint32_t& ms)
{
    uint32_t seconds = 0;
    // Strictly greater, so 2500 ms gives 2 seconds and keeps 500, while 2000 ms gives 1 second and
    // keeps 1000.
    while (ms > 1000) {
        ms -= 1000;
        ++seconds;
    }
    return seconds;
}

} // namespace

void completeChallenge(GameContext& ctx, Challenge n)
{
    const int32_t i = valueOf(n);
    if (ctx.testMode || i < 1 || i > 12)
        return;
    // Only a newly set flag shows the popup. The feature unlock below runs on every call in range.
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

void updatePlayTime(GameContext& ctx)
{
    // Read and then reset, so each millisecond is counted in exactly one frame.
    const uint32_t e = ctx.frameTimer.elapsedMs();
    ctx.frameTimer.reset();
    if (ctx.screen == GameScreen::Playing) {
        if (ctx.gameState.normalMode)
            ctx.normalPlayMs += e;
        else if (!ctx.testMode)
            ctx.miniPlayMs += e;
    }
    ctx.runningMs += e;

    // Judged on the seconds counted before this frame.
    GameStatistics& st = ctx.statistics;
    // Since the seconds are added below, an unlock earned by this frame's time comes on the next
    // frame.
    if (st.normalPlaySeconds > kThemesAfterSeconds) {
        unlockFeature(ctx, Feature::Themes);
        if (st.normalPlaySeconds > kTenHoursSeconds && st.miniPlaySeconds > kTenHoursSeconds)
            completeChallenge(ctx, Challenge::TenHoursEach);
    }

    const uint32_t normal = takeSeconds(ctx.normalPlayMs);
    const uint32_t mini = takeSeconds(ctx.miniPlayMs);
    st.normalPlaySeconds += normal;
    st.miniPlaySeconds += mini;
    // Game seconds count normal and mini play together.
    ctx.gameState.gameSeconds += normal + mini;
    st.runningSeconds += takeSeconds(ctx.runningMs);
}

bool challengesScreenInput(GameContext& ctx)
{
    const bool up = keyPressed(ctx, GameKey::Up);
    const bool down = keyPressed(ctx, GameKey::Down);
    const bool left = keyPressed(ctx, GameKey::Left);
    const bool right = keyPressed(ctx, GameKey::Right);
    const bool special = keyPressed(ctx, GameKey::Special);

    // Up wins; Down only without a sideways key; Left wins over Right.
    bool moved = true;
    // Stays Special when no arrow moved, so a frame with Special alone can match the sequence's
    // Special step.
    GameKey key = GameKey::Special;
    if (up) {
        key = GameKey::Up;
        --ctx.challengeRow;
    } else if (!left && !right && down) {
        key = GameKey::Down;
        ++ctx.challengeRow;
    } else if (!left && !right) {
        moved = false;
    } else {
        key = left ? GameKey::Left : GameKey::Right;
        ctx.challengeColumn += left ? -1 : 1;
    }

    const int32_t before = ctx.selectedChallenge;
    if (moved) {
        if (ctx.challengeRow > 3)
            ctx.challengeRow = 0;
        else if (ctx.challengeRow < 0)
            ctx.challengeRow = 3;
        if (ctx.challengeColumn >= 3)
            ctx.challengeColumn = 0;
        else if (ctx.challengeColumn < 0)
            ctx.challengeColumn = 2;
        // Row-major numbering from 1, for example row 2, column 1 gives 1 + 1 + 6 = 8.
        int32_t n = ctx.challengeColumn + 1 + 3 * ctx.challengeRow;
        ctx.selectedChallenge = n < 1 ? 1 : n > 12 ? 12 : n;
    }

    // A frame with no move and no Special leaves the step as it is. A mismatch restarts at step 0,
    // even when this key would match step 0.
    if (!ctx.freezeUnlocked && (moved || special)) {
        const SecretStep& expected = kSecretSequence[hiddenSequenceStep];
        if (key == expected.key && ctx.selectedChallenge == expected.challenge) {
            if (++hiddenSequenceStep == 5) {
                ctx.freezeUnlocked = true;
                hiddenSequenceStep = 0;
                playSound(ctx, GameSound::Achiev);
            }
        } else {
            hiddenSequenceStep = 0;
        }
    }
    // Special alone never reports a change.
    return ctx.selectedChallenge != before;
}

void helpScreenInput(GameContext& ctx)
{
    if (keyPressed(ctx, GameKey::Left))
        --selectedFeatureNumber;
    else if (keyPressed(ctx, GameKey::Right))
        ++selectedFeatureNumber;
    // The counter is unsigned: Left from 1 reaches 0 and wraps to 4, and Right from 4 reaches 5
    // and wraps to 1.
    if (selectedFeatureNumber == 0)
        selectedFeatureNumber = 4;
    else if (selectedFeatureNumber > 4)
        selectedFeatureNumber = 1;
}

uint32_t selectedFeature() { return selectedFeatureNumber; }

} // namespace Game
