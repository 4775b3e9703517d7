/*
 * Declares an effect that looks up its RectTransform at start and reuses it on each step.
 */
#pragma once
#include <glm/glm.hpp>

#include "fx/Effect.h"
#include "platform/core/Ref.h"

namespace engine {
class RectTransform;
}

// Moves a UI element's anchored position (x and y).
class FxMoveAnchoredTo : public Effect {
public:
    FxMoveAnchoredTo(const glm::vec3& pos, float fxTime, bool _next = false)
        : Effect(fxTime, _next), toPos(pos) {}
    void onStart() override;
    void Update() override;

private:
    glm::vec3 toPos;
    // Filled in by onStart, so the move begins where the element is by then, not where it was when
    // queued.
    glm::vec3 fromPos{0};
    engine::Ref<engine::RectTransform> _rectTransform;
};
