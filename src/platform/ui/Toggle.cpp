/*
 * Keeps an on/off state and the visibility of its graphic in step; clicks go through the notifying
 * setter.
 */
#include "platform/ui/Toggle.h"

namespace engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.get()) g->enabled(isOn_);
}

void Toggle::graphic(Graphic* g) {
    graphic_ = g;
    ShowGraphic();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::isOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    // Fires last, so listeners see the new state already stored and shown.
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(glm::vec2) {
    isOn(!isOn_);
}

}  // namespace engine
