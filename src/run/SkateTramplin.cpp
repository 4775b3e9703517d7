/*
 * Awake claims Instance for the newest ramp, and OnDestroy clears it only while it still points to
 * the ramp being destroyed.
 */
#include "run/SkateTramplin.h"

#include "platform/core/GameObject.h"

void SkateTramplin::Awake() {
    Instance = this;
    if (m_confetti) m_confetti->SetActive(false);
}

void SkateTramplin::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
