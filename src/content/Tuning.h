#pragma once
#include <glm/glm.hpp>

// Every tuning value the scene sets, in one place. The run rules read them from the
// components they configure; nothing else in the game hard-codes them.
namespace tuning {

// --- Flight (GameManager). Level 1 of each upgrade uses the base values; every further
// level adds the upgrade values (times the remote coefficients, 2.1 for the launch vector and
// 2.25 for the thrust by default).
inline constexpr glm::vec3 kBaseJetFlyUpVector{0, 5, 9};                  // launch climb and ragdoll release
inline constexpr float kBaseJetFlyUpTime = 1.3f;                          // seconds of driven launch
inline constexpr glm::vec3 kUpgradeFlyUpVector{0, 0.35f, 0.9f};           // per first-jump level
inline constexpr float kUpgradeFlyUpTime = 0.04f;                         // per first-jump level
inline constexpr glm::vec3 kBaseJetFlyForwardVector{0, 1.6f, 1.4f};       // thrust (x 400 N)
inline constexpr float kBaseJetFlyForwardTime = 1.2f;                     // fuel seconds
inline constexpr glm::vec3 kUpgradeJetFlyForwardVector{0, 0.02f, 0.12f};  // per forward level
inline constexpr float kUpgradeJetFlyForwardTime = 0.12f;                 // fuel seconds per forward level
inline constexpr float kMaxHeight = 100;
inline constexpr float kJetFlyAngle = 30;

// --- Level (LevelController).
inline constexpr float kJumpZonePositionZ = 22;  // avatar start to the ramp zone (the ramp lip is +2)
inline constexpr float kObstaclePositionZ = 2;   // ramp zone to the obstacle at the lip
inline constexpr float kFirstJumperPosition = 75;
inline constexpr int kFirstJumpersAmount = 6;
inline constexpr float kJumperMinDistance = 25, kJumperMaxDistance = 50;
inline constexpr float kFirstDynamicTargetPosition = 75;
inline constexpr int kDynamicTargetAmount = 5;
inline constexpr float kDynamicTargetMinDistance = 10, kDynamicTargetMaxDistance = 16;
inline constexpr float kTramplinChanceFactor = 0.1f;
inline constexpr float kTramplinDeathPrefabOffset = 12;

// --- Ramp zone, in the zone's own z (its origin stands kJumpZonePositionZ ahead of the
// avatar; the lip and the obstacle are at kObstaclePositionZ). The ramp rises from kRampStart
// to the lip.
inline constexpr float kRampStart = -6;
inline constexpr float kRampLength = 8;
inline constexpr float kRampHeight = 2.2f;
struct LaunchZone {
    float from, to, factor;
};
// Early (weak), perfect, late (weaker than perfect): entered by the front of the bike.
inline constexpr LaunchZone kLaunchZones[] = {
    {-5.0f, -2.5f, 0.4f},
    {-2.5f, -0.5f, 1.0f},
    {-0.5f, 1.6f, 0.6f},
};
inline constexpr float kReadyZoneFrom = -4.5f, kReadyZoneTo = 2;
// Road states: 1 on the ramp (front wheel up), 2 past the lip, 3 well past it (a crash).
inline constexpr float kRoadState1From = -6.5f;
inline constexpr float kRoadState2From = 2.6f;
inline constexpr float kRoadState3From = 6;

// --- Avatar.
inline constexpr float kRidingBodyMass = 90;
inline constexpr float kBikeMass = 18;
inline constexpr float kJetpackMass = 6;
inline constexpr float kJetpackMaxAngularVelocity = 7;
inline constexpr float kPelvisMass = 12, kSpineMass = 15, kHeadMass = 5;
inline constexpr float kUpperArmMass = 2.5f, kLowerArmMass = 2, kUpperLegMass = 7, kLowerLegMass = 4;
inline constexpr float kLimbDrag = 0.05f, kLimbAngularDrag = 2;

// --- Targets.
inline constexpr float kBounciness = 0.9f;
inline constexpr float kRiderSpeed = 6;

// --- Map (MapController): three hand-made segments, then the final one repeated.
inline constexpr float kMapStart = -60;
inline constexpr float kSegmentLengths[] = {410, 400, 400};
inline constexpr float kFinalSegmentLength = 1448;
inline constexpr float kMapWidth = 80;
// The playfield: walls along both edges of every segment, higher than any flight (the ceiling
// is 100), and walls and ground thicker than a fast ragdoll moves in one step (500 m/s is
// 10 m per 0.02 s step), so it is pushed back out instead of passing through.
inline constexpr float kWallHeight = 160;    // m
inline constexpr float kWallThickness = 30;  // m
inline constexpr float kGroundDepth = 30;    // m

}  // namespace tuning
