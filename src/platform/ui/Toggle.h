#pragma once
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

namespace engine {

// An on/off switch: a click flips isOn; onValueChanged fires with the new value whenever it
// changes. The graphic (a check mark, a knob) is drawn only while on.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    void Awake() override;
    bool isOn() const { return isOn_; }
    void isOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* graphic() const { return graphic_.get(); }
    void graphic(Graphic* g);

    void OnPointerClick(glm::vec2 point) override;

private:
    void ShowGraphic();
    bool isOn_ = true;
    Ref<Graphic> graphic_;
};

}  // namespace engine
