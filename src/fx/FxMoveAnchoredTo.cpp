/*
 * Slides a UI element from the anchored position it has at start to a target position, eased by
 * the effect's coefficient.
 */
#include "fx/FxMoveAnchoredTo.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void FxMoveAnchoredTo::onStart() {
    engine::GameObject* go = target.get();
    // Without a target or a RectTransform this stays null and each step does nothing.
    _rectTransform = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (auto* rt = _rectTransform.get()) {
        const glm::vec2 p = rt->anchoredPosition();
        fromPos = glm::vec3(p.x, p.y, 0);
    }
}

void FxMoveAnchoredTo::Update() {
    auto* rt = _rectTransform.get();
    if (!rt) return;
    const glm::vec3 p = fromPos + (toPos - fromPos) * GetCoeff();
    rt->anchoredPosition(glm::vec2(p.x, p.y));
}
