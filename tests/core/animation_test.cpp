// Keyframe animation on the driven clock, and the angle helpers.
#include "engine/core/angles.h"
#include "engine/core/animation.h"
#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test runs on the driven clock rather than real time, and TearDown hands the clock back so
// later tests are not held at a fixed time.
class AnimationClock : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::driveClock(true);
        Platform::setDrivenClock(1'000'000, 1000);
    }
    void TearDown() override { Platform::driveClock(false); }
    // The driven clock advances by ms * 1000, so advanceMs(500) moves it 500'000 of its own units.
    static void advanceMs(int64_t ms) { Platform::advanceDrivenClock(ms * 1000); }
    // Keyframes A at 0 and B, 1000 ms later, on channels 0 and 5.
    static void addAB(Animation& a)
    {
        // The segment from A to B takes B's duration: at 500 ms channel 0 is halfway from 0 to
        // 100. A's own 123 plays no part in these timings.
        a.addKeyframe(123, 0, 0, 0, 0, 0, 10);
        a.addKeyframe(1000, 100, 0, 0, 0, 0, 20);
    }
};

TEST_F(AnimationClock, NewAnimationIsStopped)
{
    Animation a;
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FALSE(a.isLooping());
    EXPECT_EQ(a.keyframeCount(), 0u);
    EXPECT_EQ(a.current().values[0], 0);
    a.update(); // not playing: nothing
    EXPECT_EQ(a.index(), 0u);
}

TEST_F(AnimationClock, PlaysOnceAndHoldsLastKeyframe)
{
    Animation a;
    addAB(a);
    a.play();
    advanceMs(500);
    a.update();
    EXPECT_FLOAT_EQ(a.current().values[0], 50);
    EXPECT_FLOAT_EQ(a.current().values[5], 15);
    EXPECT_TRUE(a.isPlaying());

    // A read that lands exactly on the end finishes the animation. It stops and holds B, whose
    // duration 1000 is then reported.
    advanceMs(500); // exactly on the boundary: the segment is complete
    a.update();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.current().values[0], 100);
    EXPECT_EQ(a.current().duration, 1000u);
    advanceMs(5000);
    a.update();
    EXPECT_EQ(a.current().values[0], 100);
}

TEST_F(AnimationClock, LoopReadPastTheEndWraps)
{
    Animation a;
    addAB(a);
    a.setLooping(true);
    a.play();
    // Looping, 1250 ms is one full 1000 ms pass plus 250 ms into the A-to-B segment again, so
    // channel 0 reads 25. Index 1 names the keyframe being moved toward.
    advanceMs(1250);
    a.update();
    EXPECT_FLOAT_EQ(a.current().values[0], 25);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_EQ(a.index(), 1u);
    advanceMs(500);
    a.update();
    EXPECT_FLOAT_EQ(a.current().values[0], 75);

    // Past a second wrap in one update it stops on the last keyframe.
    advanceMs(2500);
    // 750 + 2500 = 3250 ms passes the end more than once in a single update, which stops on B
    // instead of wrapping again.
    a.update();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.current().values[0], 100);
}

TEST_F(AnimationClock, SegmentsAdvanceAndCarryTheRemainder)
{
    Animation a;
    a.addKeyframe(0, 0, 0, 0, 0, 0, 0);
    a.addKeyframe(100, 10, 0, 0, 0, 0, 0);
    a.addKeyframe(100, 30, 0, 0, 0, 0, 0);
    a.play();
    // 150 ms spends 100 on the first segment (0 to 10) and carries 50 into the second (10 to 30
    // over 100 ms), giving 20. Another 25 ms gives 25.
    advanceMs(150);
    a.update();
    EXPECT_EQ(a.index(), 2u);
    EXPECT_FLOAT_EQ(a.current().values[0], 20);
    advanceMs(25);
    a.update();
    EXPECT_FLOAT_EQ(a.current().values[0], 25);

    // A boundary read lands on the next segment's start value.
    a.play();
    advanceMs(100);
    a.update();
    EXPECT_EQ(a.index(), 2u);
    EXPECT_FLOAT_EQ(a.current().values[0], 10);
}

TEST_F(AnimationClock, ZeroDurationsEndOnLastKeyframe)
{
    Animation a;
    a.addKeyframe(0, 1, 0, 0, 0, 0, 0);
    a.addKeyframe(0, 2, 0, 0, 0, 0, 0);
    a.addKeyframe(0, 3, 0, 0, 0, 0, 0);
    // All durations are zero, so even with looping on, one update ends on the last keyframe
    // instead of cycling without end.
    a.setLooping(true);
    a.play();
    a.update();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_EQ(a.current().values[0], 3);
}

TEST_F(AnimationClock, NoneOrOneKeyframe)
{
    Animation none;
    none.play();
    none.update();
    EXPECT_FALSE(none.isPlaying());
    EXPECT_EQ(none.current().values[0], 0);

    Animation one;
    one.addKeyframe(40, 7, 8, 9, 1, 2, 3);
    one.play();
    advanceMs(10);
    one.update();
    // A single keyframe has no segment to play, so the first update stops with its values and
    // duration in place.
    EXPECT_FALSE(one.isPlaying());
    EXPECT_EQ(one.index(), 0u);
    Keyframe k;
    one.current(&k);
    EXPECT_EQ(k.values[1], 8);
    EXPECT_EQ(k.duration, 40u);
}

TEST_F(AnimationClock, PauseHoldsTimeAndStopRestarts)
{
    Animation a;
    addAB(a);
    a.play();
    // Time between pause() and resume() is not counted: 200 + 100 ms of play gives 30. After
    // stop(), play() restarts from 0.
    advanceMs(200);
    a.pause();
    advanceMs(10'000);
    a.resume();
    advanceMs(100);
    a.update();
    EXPECT_FLOAT_EQ(a.current().values[0], 30);

    a.stop();
    EXPECT_FALSE(a.isPlaying());
    EXPECT_FLOAT_EQ(a.current().values[0], 30); // current is kept
    a.play();
    advanceMs(100);
    a.update();
    EXPECT_FLOAT_EQ(a.current().values[0], 10);

    a.reset();
    EXPECT_EQ(a.keyframeCount(), 0u);
    EXPECT_EQ(a.current().values[0], 0);
}

TEST_F(AnimationClock, KeyframeAccessAndStaticForms)
{
    Animation* a = Animation::create();
    Animation::addKeyframe(a, 5, 1, 2, 3, 4, 5, 6);
    Animation::addKeyframe(nullptr, 5, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(a->keyframe(0).values[5], 6);
    // Reading at index == keyframeCount() gives a zeroed keyframe instead of failing.
    EXPECT_EQ(a->keyframe(1).values[0], 0); // index == count: the zero keyframe
    EXPECT_EQ(a->keyframe(1).duration, 0u);
    Animation::setLooping(a, true);
    Animation::setLooping(nullptr, true);
    EXPECT_TRUE(a->isLooping());
    Animation::clearKeyframes(a);
    EXPECT_EQ(a->keyframeCount(), 0u);
    // clearKeyframes() removes keyframes only; the looping flag survives it.
    EXPECT_TRUE(a->isLooping());
    Animation::pause(nullptr);
    Animation::stop(nullptr);
    Animation::destroy(a);
    Animation::destroy(nullptr);
}

TEST(Angles, WrapTable)
{
    struct Case { float in, out; } cases[] = {
        {540, 180}, {190, -170}, {-190.5f, 169.5f}, {180, 180}, {-180, -180}, {720.25f, 0.25f},
        {-359, 1}, {0, 0}, {3e9f, 120}, {-3e9f, -120},
    };
    // Both 180 and -180 come back unchanged, so each end of the range is kept as given.
    for (auto c : cases)
        EXPECT_FLOAT_EQ(wrapAngle(c.in), c.out) << c.in;
    // Past what an int holds the angle is still brought into range.
    const float huge = wrapAngle(-1e20f);
    EXPECT_TRUE(huge >= -180 && huge <= 180) << huge;
    EXPECT_TRUE(std::isnan(wrapAngle(std::nanf(""))));
    EXPECT_TRUE(std::isnan(wrapAngle(INFINITY)));
}

TEST(Angles, ClosestAndTowards)
{
    // The result stays within 180 of the second angle: 170 becomes -190, 20 away from -170, rather
    // than 340 away.
    EXPECT_EQ(closestAngle(170, -170), -190);
    EXPECT_EQ(closestAngle(10, 0), 10);
    EXPECT_EQ(closestAngle(0, 300), 0);
    EXPECT_EQ(closestAngle(-170, 170), 190);

    // Each component is brought near the matching one of the first vector: 530 lands at -190
    // beside -170, and 370 at 10 beside 0.
    const Math::Vector3D towards = wrapAnglesTowards({-170, 0, 0}, {530, 370, -10});
    EXPECT_FLOAT_EQ(towards.x, -190);
    EXPECT_FLOAT_EQ(towards.y, 10);
    EXPECT_FLOAT_EQ(towards.z, -10);
    const Math::Vector3D wrapped = wrapAnglesTowards({-170, 0, 0}, {530, 370, -10}, true);
    EXPECT_FLOAT_EQ(wrapped.x, 170);
    wrapAnglesTowards({}, {}, false, nullptr);
}

TEST(Angles, LerpByTime)
{
    // With a zero span the end value comes back. Elapsed 5 of 10 gives 1.5. Elapsed 20 of 10 goes
    // past the end to 3, so the result is not clamped.
    EXPECT_EQ(lerpByTime(0, 5, 1.0, 2.0), 2.0);
    EXPECT_EQ(lerpByTime(10, 5, 1.0, 2.0), 1.5);
    EXPECT_EQ(lerpByTime(10, 20, 1.0, 2.0), 3.0);
}

} // namespace
