/*
 * Fades a UI object by writing an interpolated alpha, starting from alphaFrom whatever the object
 * showed before.
 */
#include "fx/FxOpacity.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

void FxOpacity::SetAlpha(float a) {
    engine::GameObject* go = target.get();
    if (!go) return;
    // The graphic wins when both components are present; the canvas group is then left untouched.
    if (auto* g = go->GetComponent<engine::Graphic>()) {
        g->alpha(a);
    } else if (auto* cg = go->GetComponent<engine::CanvasGroup>()) {
        cg->alpha(a);
    }
}

void FxOpacity::onStart() {
    SetAlpha(alphaFrom);
}

void FxOpacity::Update() {
    SetAlpha(alphaFrom + (alphaTo - alphaFrom) * std::clamp(GetCoeff(), 0.0f, 1.0f));
}
