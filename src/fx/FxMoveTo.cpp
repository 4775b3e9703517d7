/*
 * Moves an object to a fixed point, in local or world space.
 */
#include "fx/FxMoveTo.h"

#include "platform/core/GameObject.h"

void FxMoveTo::Update() {
    engine::GameObject* go = target.get();
    if (!go) return;
    engine::Transform& t = go->transform();
    // Read on the first step, so a queued move starts where the previous effect left the object.
    if (first) {
        fromPos = local ? t.localPosition() : t.position();
        first = false;
    }
    const glm::vec3 p = fromPos + (toPos - fromPos) * GetCoeff();
    if (local)
        t.localPosition(p);
    else
        t.position(p);
}
