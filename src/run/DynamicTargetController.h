#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class BoxCollider;
class Animator;
}  // namespace engine

// A target rider: stands until the avatar leaves its bike, then rides forward, swerves
// around obstacle zones and collapses when landed on.
class DynamicTargetController : public engine::Component {
public:
    float _bikeSpeed = 6;
    float m_startPosX = 0;
    float m_detourOffset = 0;
    float m_maxDetourOfffset = 2;
    float m_detourSpeed = 0.075f;
    float m_maxAngle = 25;
    float m_angleSpeedChange = 0.5f;
    float m_isCanJumpOffset = 1.5f;
    bool m_isFrontDetour = false;
    std::vector<engine::Ref<engine::BoxCollider>> m_boxColliders;
    std::vector<engine::Ref<engine::Animator>> m_Amimators;
    bool m_isCanJump = false;
    bool m_isInObstacleZone = false;
    bool m_isTouched = false;

    void Crash();

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    float Lean() const;
};
