/*
 * Runs a damped spring on the press scale each frame and passes clicks on to onClick. The scale
 * goes out as the RectTransform's visual scale, which CanvasTree applies to drawing but not to hit
 * tests.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Button::Update() {
    Selectable::Update();
    // Damped spring towards the pressed or resting scale, in real time.
    const float target = isPressed() ? pressScale : 1.0f;
    // A frame counts for at most 50 ms and is integrated in steps of at most 1/240 s; with this
    // stiffness a single 50 ms step would diverge.
    float dt = std::min(Time::unscaledDeltaTime, 1.0f / 20.0f);
    constexpr float kStiffness = 900, kDamping = 22;
    while (dt > 0) {
        const float h = std::min(dt, 1.0f / 240.0f);
        speed_ += (kStiffness * (target - scale_) - kDamping * speed_) * h;
        scale_ += speed_ * h;
        dt -= h;
    }
    // Lands exactly on the target, so a resting button has a scale of exactly 1, which CanvasTree
    // tests for.
    if (std::abs(target - scale_) < 1e-4f && std::abs(speed_) < 1e-3f) {
        scale_ = target;
        speed_ = 0;
    }
    RectTransform::Of(gameObject())->visualScale(scale_);
}

void Button::OnDisable() {
    Selectable::OnDisable();
    scale_ = 1;
    speed_ = 0;
    RectTransform::Of(gameObject())->visualScale(1);
}

void Button::OnPointerClick(glm::vec2) {
    onClick.Invoke();
}

}  // namespace engine
