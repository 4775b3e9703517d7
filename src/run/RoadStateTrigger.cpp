/*
 * Hands this trigger's m_roadState to the PlayerController instance when a collider tagged Player
 * enters; without an instance nothing happens.
 */
#include "run/RoadStateTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "run/PlayerController.h"

void RoadStateTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player") && PlayerController::Instance)
        PlayerController::Instance->SetRoadState(m_roadState);
}
