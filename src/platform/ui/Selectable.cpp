/*
 * Derives a tint from the pressed and interactable state and pushes it to the target graphic. The
 * state is read again on each update, so a change in a canvas group shows without a notification.
 * Enabling, disabling and pressing set the colour at once; a release only clears the flag and lets
 * the next update start the fade.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Selectable::Awake() {
    RectTransform::Of(gameObject());
    if (!targetGraphic_) targetGraphic_ = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    pressed_ = false;
    ApplyTint(true);
}

void Selectable::OnDisable() {
    pressed_ = false;
    ApplyTint(true);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::Combined(gameObject()).interactable;
}

glm::vec4 Selectable::TargetTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::ApplyTint(bool instant) {
    const glm::vec4 target = TargetTint();
    if (instant || fadeDuration <= 0) {
        // Setting both fade ends too keeps the next Update from seeing a new state and fading
        // again.
        tint_ = fadeFrom_ = fadeTo_ = target;
        fade_ = 1;
    } else {
        if (target != fadeTo_) {  // a new state: fade from where the tint is now
            fadeFrom_ = tint_;
            fadeTo_ = target;
            fade_ = 0;
        }
        // With fadeDuration 0.08 and frames of 0.02 s the fade takes four updates.
        fade_ = std::min(1.0f, fade_ + Time::unscaledDeltaTime / fadeDuration);
        tint_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * fade_;
    }
    if (Graphic* g = targetGraphic_.get()) g->tint(tint_);
}

void Selectable::Update() {
    ApplyTint(false);
}

void Selectable::OnPointerDown(glm::vec2) {
    pressed_ = true;
    ApplyTint(true);
}

void Selectable::OnPointerUp(glm::vec2, bool) {
    pressed_ = false;
}

}  // namespace engine
