// animation.cpp -- keyframe playback on the animation's own Timer.
#include "engine/core/animation.h"

// The timer is paused before it is zeroed, so it stays at 0 until play() resumes it.
Animation::Animation()
{
    timer_.pause();
    timer_.set(0);
}

Animation::~Animation() { reset(); }

Animation* Animation::create() { return new Animation(); }

void Animation::destroy(Animation* animation)
{
    if (!animation)
        return;
    // The destructor resets as well; reset here empties the keyframes before the delete.
    animation->reset();
    delete animation;
}

void Animation::addKeyframe(const Keyframe& keyframe) { keyframes_.push_back(keyframe); }

void Animation::addKeyframe(uint32_t duration, float v0, float v1, float v2, float v3, float v4, float v5)
{
    addKeyframe(Keyframe{duration, {v0, v1, v2, v3, v4, v5}});
}

void Animation::addKeyframe(Animation* animation, uint32_t duration, float v0, float v1, float v2, float v3,
                            float v4, float v5)
{
    if (animation)
        animation->addKeyframe(duration, v0, v1, v2, v3, v4, v5);
}

const Keyframe& Animation::keyframe(uint32_t index) const
{
    // An index past the end gets a reference to this one shared, read-only keyframe, so callers
    // never receive a dangling or out-of-range reference.
    static const Keyframe zero;
    return index < keyframes_.size() ? keyframes_[index] : zero;
}

void Animation::clearKeyframes()
{
    current_ = Keyframe();
    keyframes_.clear();
}

void Animation::clearKeyframes(Animation* animation)
{
    if (animation)
        animation->clearKeyframes();
}

void Animation::current(Keyframe* out) const
{
    if (out)
        *out = current_;
}

void Animation::play()
{
    // The timer is paused while it is rewound, so no time builds up between set and resume.
    timer_.pause();
    timer_.set(0);
    index_ = 0;
    timer_.resume();
    playing_ = true;
}

void Animation::pause()
{
    timer_.pause();
    playing_ = false;
}

void Animation::pause(Animation* animation)
{
    if (animation)
        animation->pause();
}

void Animation::resume()
{
    timer_.resume();
    playing_ = true;
}

void Animation::resume(Animation* animation)
{
    if (animation)
        animation->resume();
}

void Animation::stop()
{
    timer_.pause();
    timer_.set(0);
    playing_ = false;
    index_ = 0;
}

void Animation::stop(Animation* animation)
{
    if (animation)
        animation->stop();
}

void Animation::reset()
{
    stop();
    looping_ = false;
    clearKeyframes();
}

void Animation::setLooping(Animation* animation, bool looping)
{
    if (animation)
        animation->setLooping(looping);
}

void Animation::update()
{
    if (!playing_)
        return;
    // Index 0 only marks a fresh start; segment 1 runs from keyframe 0 to keyframe 1.
    if (index_ == 0)
        index_ = 1;
    const uint32_t count = keyframeCount();
    // With no keyframe or only one there is nothing to interpolate. current becomes that keyframe
    // (or zeros) and stop() rewinds the timer.
    if (count <= 1) {
        playing_ = false;
        current_ = count ? keyframes_[0] : Keyframe();
        stop();
        return;
    }
    // At most 4294967 ms, so ms * 1000 below always fits the timer's count.
    uint32_t ms = timer_.elapsedMs();
    bool wrapped = false;
    for (;;) {
        while (index_ < count) {
            const Keyframe& prev = keyframes_[index_ - 1];
            const Keyframe& next = keyframes_[index_];
            // A duration of 0 never passes this test, because ms is unsigned, so such keyframes
            // are skipped. Example: next.duration 100 and ms 40 give t = 0.4, which places each
            // value 40% of the way from prev to next.
            if (ms < next.duration) {
                const float t = float(ms) / float(next.duration);
                for (int k = 0; k < 6; ++k)
                    current_.values[k] = prev.values[k] + (next.values[k] - prev.values[k]) * t;
                return;
            }
            // The finished segment's time is subtracted and the timer is rewound to the leftover.
            // The next call then measures from the start of the new segment. Example: ms 250 with
            // durations 100 and 100 leaves 50 ms into the third segment.
            ++index_;
            ms -= next.duration;
            timer_.set(ms * 1000);
        }
        // Past the last keyframe: if not looping, or if this call has already wrapped, it ends on
        // the last keyframe. The flag also ends a loop whose durations are all 0, which would
        // otherwise never stop.
        if (!looping_ || wrapped) {
            playing_ = false;
            current_ = keyframes_[count - 1];
            return;
        }
        // play() rewinds to the start. Index 1 and the leftover time then carry the overshoot into
        // the first segment.
        play();
        index_ = 1;
        timer_.set(ms * 1000);
        wrapped = true;
    }
}
