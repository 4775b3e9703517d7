/*
 * Drives the rider forward a fixed amount per physics step and shifts it sideways by an offset
 * that grows inside an obstacle zone and shrinks back outside it. The trigger callbacks only set
 * flags or call Crash; FixedUpdate acts on them. Crash sets m_isTouched, which ends all further
 * movement.
 */
#include "run/DynamicTargetController.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "run/Data.h"
#include "run/PlayerController.h"

void DynamicTargetController::Start() {
    m_startPosX = transform().position().x;
    m_isCanJump = true;
}

void DynamicTargetController::Crash() {
    if (!m_isCanJump) return;
    m_isTouched = true;
    for (auto& a : m_Amimators)
        if (a) a->SetBool("isCrash", true);
    for (auto& c : m_boxColliders)
        if (c) c->enabled(false);
}

// A tent over the offset: upright at both ends of the swerve, full tilt halfway. With a limit of 2
// and 25 degrees, offsets 0, 0.5, 1 and 2 give 0, 12.5, 25 and 0.
float DynamicTargetController::Lean() const {
    const float M = m_maxDetourOfffset;
    const float o = m_detourOffset;
    const float t = std::abs(std::abs((M - std::abs(o)) / M - 0.5f) - 0.5f);
    return std::min(2 * t, 1.0f) * m_maxAngle;
}

void DynamicTargetController::FixedUpdate() {
    PlayerController* player = PlayerController::Instance;
    if (!player || player->m_isOnBike || m_isTouched) return;

    const glm::vec3 p = transform().position();
    // The offset is the one the previous step left, since the swerve below runs after the move.
    transform().position(glm::vec3(m_startPosX + m_detourOffset, 0, p.z + _bikeSpeed / 60.0f));

    const float M = m_maxDetourOfffset, s = m_detourSpeed;
    float& o = m_detourOffset;
    if (m_isFrontDetour) {
        if (m_isInObstacleZone) {
            // Checked before adding, so the offset can pass the limit by less than one step: 27
            // steps of 0.075 end at 2.025.
            if (o < M) {
                o += s;
                transform().eulerAngles(glm::vec3(0, 0, -Lean()));
            }
        } else if (o > 0) {
            o -= s;
            transform().eulerAngles(glm::vec3(0, 0, Lean()));
        }
    } else {
        if (m_isInObstacleZone) {
            if (o > -M) {
                o -= s;
                transform().eulerAngles(glm::vec3(0, 0, Lean()));
            }
        } else if (o < 0) {
            o += s;
            transform().eulerAngles(glm::vec3(0, 0, -Lean()));
        }
    }
}

void DynamicTargetController::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player") && Data::s_isGrounded) Crash();
    if (other.gameObject().CompareTag("ObstacleZone")) m_isInObstacleZone = true;
}

void DynamicTargetController::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().CompareTag("ObstacleZone")) m_isInObstacleZone = false;
}
