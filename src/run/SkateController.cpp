/*
 * Holds the animator at speed 0 from Awake until StartSkate, which switches the box collider off
 * and schedules Anim through Invoke to begin playback.
 */
#include "run/SkateController.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "run/GameManager.h"

void SkateController::Awake() {
    if (m_skateAnimatior) m_skateAnimatior->speed(0);
    if (GameManager::Instance && GameManager::Instance->m_isDevMode && m_boxMesh) m_boxMesh->enabled(true);
}

void SkateController::StartSkate() {
    m_isStarted = true;
    if (auto* box = GetComponent<engine::BoxCollider>()) box->enabled(false);
    Invoke(&SkateController::Anim, 0);
}

void SkateController::Anim() {
    m_isStarted = true;
    if (!m_skateAnimatior) return;
    // Awake left the speed at 0, so Play alone would show a still pose.
    m_skateAnimatior->speed(1);
    m_skateAnimatior->Play("Skate");
}
