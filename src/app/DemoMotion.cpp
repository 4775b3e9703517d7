/*
 * Each frame layers bob, hop and drive onto the object's local position. Hop only arms a
 * countdown, which Update runs down. FixedUpdate passes the object's world z to the bend, if one
 * is set.
 */
#include "app/DemoMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/WorldBend.h"

namespace liftoff {

void DemoMotion::Start() {
    start_ = transform().localPosition();
    phase_ = start_.x * 0.37f + start_.z * 0.11f;  // neighbours bob out of step
}

bool DemoMotion::Hop(float height, float seconds) {
    // A zero duration is refused because Update divides by it.
    if (hopLeft_ > 0 || seconds <= 0) return false;
    hopHeight_ = height;
    hopSeconds_ = seconds;
    hopLeft_ = seconds;
    return true;
}

void DemoMotion::Update() {
    const float dt = engine::Time::deltaTime;
    if (spin != glm::vec3(0)) transform().Rotate(spin * dt);
    glm::vec3 p = transform().localPosition();
    // Remove last frame's hop height first; without a bob to reset y, the offsets would pile up.
    p.y -= hopOffset_;
    hopOffset_ = 0;
    if (bobHeight != 0)
        p.y = start_.y + bobHeight * std::sin((engine::Time::time * bobSpeed + phase_) * 6.2831853f);
    if (hopLeft_ > 0) {
        hopLeft_ = std::max(0.0f, hopLeft_ - dt);
        const float u = 1.0f - hopLeft_ / hopSeconds_;  // 0 .. 1 through the hop
        // Parabola, zero at both ends: height 1.6 at u = 0.5 gives 4 * 1.6 * 0.25 = 1.6.
        hopOffset_ = 4.0f * hopHeight_ * u * (1.0f - u);
        p.y += hopOffset_;
        // Nose up while rising, level again for the landing.
        transform().localEulerAngles({-18.0f * std::sin(u * 3.14159265f) * (1.0f - u), 0, 0});
    }
    if (driveSpeed != 0) {
        p.z += driveSpeed * dt;
        // Subtracting keeps the overshoot: with a loop of 10, 10.3 past the start becomes 0.3.
        if (driveLoop > 0 && p.z > start_.z + driveLoop) p.z -= driveLoop;
    }
    transform().localPosition(p);
}

void DemoMotion::FixedUpdate() {
    if (auto* b = bend.get()) {
        b->bendPivotDistance(bendAhead + transform().position().z);
        b->verticalBendSize(bendSize);
    }
}

}  // namespace liftoff
