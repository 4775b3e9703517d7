/*
 * Waits out its duration, then sets the object's active state.
 */
#include "fx/FxTurnActive.h"

#include "platform/core/GameObject.h"

void FxTurnActive::Update() {
    if (effectTime < 0 || GetLifeTime() < effectTime) return;
    if (auto* go = target.get()) go->SetActive(_activate);
}
