/*
 * Moves an object toward a point kept in a reference object's local frame, turning it back into a
 * world position on each step.
 */
#include "fx/FxMoveRelativeTo.h"

#include "platform/core/GameObject.h"

// pos is a world position, converted once with the reference's pose at construction, not at the
// effect's start. With no reference it stays a fixed world point.
FxMoveRelativeTo::FxMoveRelativeTo(const glm::vec3& pos, engine::Transform* relativeTo, float fxTime,
                                   bool _next)
    : Effect(fxTime, _next) {
    if (relativeTo) {
        _relativeTo = &relativeTo->gameObject();
        toPos = relativeTo->InverseTransformPoint(pos);
    } else {
        toPos = pos;
    }
}

void FxMoveRelativeTo::onStart() {
    transform = target.get();
    if (auto* go = transform.get()) fromPos = go->transform().position();
}

void FxMoveRelativeTo::Update() {
    engine::GameObject* go = transform.get();
    if (!go) return;
    engine::GameObject* ref = _relativeTo.get();
    const glm::vec3 destination = ref ? ref->transform().TransformPoint(toPos) : toPos;
    go->transform().position(fromPos + (destination - fromPos) * GetCoeff());
}
