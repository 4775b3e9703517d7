/*
 * Gives a clip's length and the pose of one track at a moment, blending the two keys around it.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>

namespace engine {

float AnimationClip::duration() const {
    if (length > 0) return length;
    float last = 0;
    for (const auto& t : tracks)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    return last;
}

AnimationClip::Pose AnimationClip::Sample(const Track& track, float time) {
    Pose p;
    const auto& keys = track.keys;
    // A track without keys yields the identity pose.
    if (keys.empty()) return p;
    auto at = [&p](const Key& k) {
        p.position = k.position;
        p.rotation = k.rotation;
        p.scale = k.scale;
        return p;
    };
    if (time <= keys.front().time) return at(keys.front());
    if (time >= keys.back().time) return at(keys.back());
    // First key strictly after `time`; the one before it is at or before `time`.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // The two returns above leave a time strictly between the first and last key, so both
    // neighbours exist.
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    // Keys at 1 s and 3 s with time 1.5 give 0.5 / 2 = 0.25.
    const float u = span > 0 ? (time - a.time) / span : 1.0f;
    p.position = glm::mix(a.position, b.position, u);
    p.scale = glm::mix(a.scale, b.scale, u);
    p.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, u));
    return p;
}

}  // namespace engine
