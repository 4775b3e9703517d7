#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerTarget.h"

namespace engine {

// Base of the widgets that take a press (Button, Toggle): the interactable flag, and a colour
// tint on the target graphic for normal, pressed and disabled states (faded over fadeDuration
// seconds of real time, so it works while the game clock is stopped).
class Selectable : public Component, public PointerTarget {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool interactable() const { return interactable_; }
    void interactable(bool i) { interactable_ = i; }
    // Own flag and every canvas group above.
    bool IsInteractable() const;
    bool AcceptsPointer() const override { return isActiveAndEnabled() && IsInteractable(); }

    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void targetGraphic(Graphic* g) { targetGraphic_ = g; }
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 pressedColor{0.82f, 0.82f, 0.82f, 1};
    glm::vec4 disabledColor{0.66f, 0.66f, 0.66f, 0.6f};
    float fadeDuration = 0.08f;

    bool isPressed() const { return pressed_; }

    void OnPointerDown(glm::vec2 point) override;
    void OnPointerUp(glm::vec2 point, bool cancelled) override;

protected:
    glm::vec4 TargetTint() const;
    void ApplyTint(bool instant);

private:
    Ref<Graphic> targetGraphic_;
    bool interactable_ = true;
    bool pressed_ = false;
    glm::vec4 tint_{1}, fadeFrom_{1}, fadeTo_{1};
    float fade_ = 1;
};

}  // namespace engine
