/*
 * One delayed call from Start copies the target's pose; later moves of the target are not followed
 * unless Follow runs again.
 */
#include "world/FollowPosUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

void FollowPosUI::Start() {
    Invoke(&FollowPosUI::Follow, kSettleTime);
}

void FollowPosUI::Follow() {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::RectTransform* target = _target.get();
    if (!rect || !target) return;
    rect->transform().SetPositionAndRotation(target->transform().position(), target->transform().rotation());
}
