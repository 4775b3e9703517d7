/*
 * Switches the two flames and starts both off. Callers may repeat a request each physics step,
 * since a flame already in the wanted state is left alone.
 */
#include "run/JetapackFxController.h"

#include "platform/core/GameObject.h"

namespace {
void Switch(const engine::Ref<engine::GameObject>& fx, bool on) {
    if (fx && fx->activeSelf() != on) fx->SetActive(on);
}
}  // namespace

void JetapackFxController::Awake() {
    Switch(m_throttleFx, false);
    Switch(m_ignitionFx, false);
}

void JetapackFxController::SetThrottleFx(bool isEnable) {
    Switch(m_throttleFx, isEnable);
}

void JetapackFxController::SetIgnitionFx(bool isEnable) {
    Switch(m_ignitionFx, isEnable);
}
