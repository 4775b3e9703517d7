#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace engine {

// A push button: onClick fires when a press and its release both land on the button while it is
// interactable. It dips to pressScale while held and springs back with a small bounce.
class Button : public Selectable {
public:
    Event<> onClick;
    float pressScale = 0.92f;
    // The default button of a message box: Enter, Space and the pad's A press it while it is the
    // topmost one the pointer could reach.
    bool isDefault = false;

    void Update() override;
    void OnDisable() override;
    void OnPointerClick(glm::vec2 point) override;

private:
    float scale_ = 1, speed_ = 0;
};

}  // namespace engine
