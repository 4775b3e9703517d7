/*
 * Copies m_jumpFactor into the shared Data::s_firstJumpFactor when a collider tagged Bike enters
 * while the player is on a bike; a zone entered later overwrites it.
 */
#include "run/StartZoneJumpFactor.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "run/Data.h"
#include "run/PlayerController.h"

void StartZoneJumpFactor::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Bike") && PlayerController::Instance &&
        PlayerController::Instance->m_isOnBike)
        Data::s_firstJumpFactor = m_jumpFactor;
}
