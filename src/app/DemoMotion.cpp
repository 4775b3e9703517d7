#include "app/DemoMotion.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/WorldBend.h"

namespace liftoff {

void DemoMotion::Start() {
    start_ = transform().localPosition();
    phase_ = start_.x * 0.37f + start_.z * 0.11f;  // neighbours bob out of step
}

void DemoMotion::Update() {
    const float dt = engine::Time::deltaTime;
    if (spin != glm::vec3(0)) transform().Rotate(spin * dt);
    glm::vec3 p = transform().localPosition();
    if (bobHeight != 0)
        p.y = start_.y + bobHeight * std::sin((engine::Time::time * bobSpeed + phase_) * 6.2831853f);
    if (driveSpeed != 0) {
        p.z += driveSpeed * dt;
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
