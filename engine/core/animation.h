// animation.h -- keyframe animation: six float channels driven through a
// list of keyframes by a Timer, interpolated linearly, played once (holding
// the last keyframe) or looped. It advances only when update() is called.
#pragma once
#include "engine/core/timer.h"

#include <cstdint>
#include <vector>

struct Keyframe {
    // Milliseconds to reach this keyframe from the one before; unused for the first.
    uint32_t duration = 0;
    float values[6] = {0, 0, 0, 0, 0, 0};
};

class Animation {
public:
    // Stopped: paused timer at 0, index 0, no keyframes, current all zero.
    Animation();
    ~Animation();

    // A new animation on the heap; release it with destroy().
    static Animation* create();
    // Resets and deletes; null does nothing.
    static void destroy(Animation* animation);

    // Appends a copy of the keyframe at the end.
    void addKeyframe(const Keyframe& keyframe);
    void addKeyframe(uint32_t duration, float v0, float v1, float v2, float v3, float v4, float v5);
    static void addKeyframe(Animation* animation, uint32_t duration, float v0, float v1, float v2, float v3,
                            float v4, float v5);
    // The keyframe at index, or a shared all-zero keyframe past the end.
    const Keyframe& keyframe(uint32_t index) const;
    uint32_t keyframeCount() const { return uint32_t(keyframes_.size()); }
    // Zeroes current and removes every keyframe; timer, index and flags stay.
    void clearKeyframes();
    static void clearKeyframes(Animation* animation);

    // The interpolated values the users read.
    Keyframe current() const { return current_; }
    void current(Keyframe* out) const;

    // Starts from keyframe 0 with the timer at 0.
    void play();
    // Holds the timer's time and stops advancing.
    void pause();
    static void pause(Animation* animation);
    // Continues from the held time.
    void resume();
    static void resume(Animation* animation);
    // Back to keyframe 0, timer paused at 0; current, keyframes and looping stay.
    void stop();
    static void stop(Animation* animation);
    // stop(), then looping off, current zeroed and every keyframe removed.
    void reset();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return looping_; }
    void setLooping(bool looping) { looping_ = looping; }
    static void setLooping(Animation* animation, bool looping);

    // Advances current by the timer's time: at most one wrap per call, and a
    // run past the last keyframe (not looping, or a second wrap) stops
    // playing on the last keyframe.
    void update();

    // Current segment index: the keyframe being approached.
    uint32_t index() const { return index_; }

private:
    Timer timer_;
    uint32_t index_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    Keyframe current_;
    std::vector<Keyframe> keyframes_;
};
