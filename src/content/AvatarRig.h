#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The avatar's proportions, shared by its template and the skins drawn on it.
namespace content::rig {

// The riding pose, in avatar space (y up, z forward, the road at y = 0, metres); the paired
// points are the right side (+x), the left side mirrors them.
struct Pose {
    glm::vec3 pelvis{0, 1.0f, -0.2f};
    glm::vec3 spineBase{0, 1.08f, -0.2f}, spineTop{0, 1.5f, -0.04f};
    glm::vec3 neck{0, 1.54f, -0.02f};
    glm::vec3 shoulder{0.21f, 1.46f, -0.06f}, elbow{0.24f, 1.24f, 0.17f}, hand{0.24f, 1.14f, 0.42f};
    glm::vec3 hip{0.1f, 0.98f, -0.18f}, knee{0.14f, 0.82f, 0.24f}, foot{0.14f, 0.4f, 0.12f};
    glm::vec3 jetpack{0, 1.52f, -0.3f};
};
inline constexpr Pose kPose{};

inline constexpr float kWheelRadius = 0.33f;  // m
inline constexpr float kWheelBase = 0.55f;    // wheel centres at z = ±kWheelBase (m)
inline constexpr glm::vec3 kPedalsAt{0, 0.42f, -0.02f};
inline constexpr glm::vec3 kSteeringAt{0, 0.98f, 0.44f};
// Head anchor of the hat, in the head bone's space: the top of the head (m).
inline constexpr glm::vec3 kHatAnchor{0, 0.265f, 0.02f};

// The bones a character skin is drawn on, in the order of the Bones record.
enum CharBone : int {
    kHips,
    kSpine,
    kUpperArmL,
    kForeArmL,
    kUpperArmR,
    kForeArmR,
    kHead,
    kUpperLegL,
    kLowerLegL,
    kUpperLegR,
    kLowerLegR,
    kCharBoneCount
};
// The bones a bike skin is drawn on, in the order of the BikeBones record.
enum BikeBone : int { kBody, kRearWheel, kPedals, kSteeringBone, kFrontWheel, kBikeBoneCount };

// Where a character bone sits in the riding pose (avatar space): its joint, its rotation (+y
// along the bone) and its length (m; 0 for the hips and the head).
struct BonePlace {
    glm::vec3 position;
    glm::quat rotation;
    float length;
};
BonePlace PlaceOf(int bone);

// Lengths of the limb bones (m), from the pose.
inline float SpineLength() {
    return glm::length(kPose.spineTop - kPose.spineBase);
}
inline float UpperArmLength() {
    return glm::length(kPose.elbow - kPose.shoulder);
}
inline float ForeArmLength() {
    return glm::length(kPose.hand - kPose.elbow);
}
inline float UpperLegLength() {
    return glm::length(kPose.knee - kPose.hip);
}
inline float LowerLegLength() {
    return glm::length(kPose.foot - kPose.knee);
}

}  // namespace content::rig
