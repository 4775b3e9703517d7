/*
 * Turns the first Player contact, or a direct Crash call, into crash animations and disabled
 * colliders; m_isCrashed then makes every repeat do nothing.
 */
#include "run/StaticObjectContoller.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

void StaticObjectContoller::Crash() {
    if (m_isCrashed) return;
    m_isCrashed = true;
    for (auto& a : m_animators)
        if (a) a->SetBool("isCrash", true);
    for (auto& c : m_boxColliders)
        if (c) c->enabled(false);
}

void StaticObjectContoller::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player") && !m_isCrashed) Crash();
}
