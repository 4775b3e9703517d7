/*
 * Checks how a track is sampled between, before and after its keys, and how a clip works out its
 * duration. Tracks are built in place, so no scene is needed. Expected rotations are turns about
 * the y axis and are compared as angles, not component by component.
 */
#include "platform/anim/AnimationClip.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

glm::quat Yaw(float deg) {
    return glm::angleAxis(glm::radians(deg), glm::vec3(0, 1, 0));
}

// Angle in degrees between two rotations (0 when they are the same rotation).
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // abs makes q and -q, the same rotation, compare as equal; min keeps rounding from lifting the
    // dot above 1, where acos gives NaN.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

TEST(AnimationClip, SamplesInterpolateBetweenTheKeysAroundTheTime) {
    AnimationClip::Track track;
    track.keys = {{0, {0, 0, 0}, Yaw(0), {1, 1, 1}},
                  {1, {10, 0, 0}, Yaw(90), {3, 3, 3}},
                  {3, {30, 2, 0}, Yaw(90), {3, 3, 3}}};
    // Times outside the keys hold the nearest one; t=2 is halfway from 1 to 3, so x is 10 + 20 / 2
    // = 20.
    struct Case {
        float t;
        glm::vec3 position;
        float yaw;
        float scale;
    } cases[] = {
        {-1, {0, 0, 0}, 0, 1},  {0, {0, 0, 0}, 0, 1},   {0.5f, {5, 0, 0}, 45, 2}, {1, {10, 0, 0}, 90, 3},
        {2, {20, 1, 0}, 90, 3}, {3, {30, 2, 0}, 90, 3}, {9, {30, 2, 0}, 90, 3},
    };
    for (const auto& c : cases) {
        const auto p = AnimationClip::Sample(track, c.t);
        EXPECT_NEAR(glm::distance(p.position, c.position), 0, 1e-4f) << "t=" << c.t;
        EXPECT_NEAR(AngleBetween(p.rotation, Yaw(c.yaw)), 0, 0.05f) << "t=" << c.t;
        EXPECT_NEAR(p.scale.x, c.scale, 1e-4f) << "t=" << c.t;
    }
}

TEST(AnimationClip, RotationsTakeTheShorterArc) {
    AnimationClip::Track track;
    track.keys = {{0, {}, Yaw(10)}, {1, {}, -Yaw(-10)}};  // 20 degrees apart, opposite signs
    EXPECT_NEAR(AngleBetween(AnimationClip::Sample(track, 0.5f).rotation, Yaw(0)), 0, 0.05f);
    // From 0 to 350 the short way is 10 degrees back, so halfway is -5, not 175.
    track.keys = {{0, {}, Yaw(0)}, {1, {}, Yaw(350)}};
    EXPECT_NEAR(AngleBetween(AnimationClip::Sample(track, 0.5f).rotation, Yaw(-5)), 0, 0.05f);
}

TEST(AnimationClip, DurationIsTheLengthOrTheLastKey) {
    AnimationClip clip;
    clip.tracks.push_back({"a", {{0}, {0.75f}}});
    clip.tracks.push_back({"b", {{0}, {1.5f}}});
    clip.length = 2;
    EXPECT_EQ(clip.duration(), 2);
    // With a length of 0 the keys decide, and the latest over both tracks is 1.5.
    clip.length = 0;
    EXPECT_EQ(clip.duration(), 1.5f);
}

}  // namespace
}  // namespace engine
