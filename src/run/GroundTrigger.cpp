/*
 * Sets the shared grounded flag when the sensor enters ground; nothing here clears it.
 */
#include "run/GroundTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "run/Data.h"

void GroundTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Ground")) Data::s_isGrounded = true;
}
