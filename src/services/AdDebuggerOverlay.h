#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The video network's diagnostic screen: its state, keys, consent, user id, settings and each
// ad unit's loads, fills and failures, with a close button.
class AdDebuggerOverlay : public engine::Component {
public:
    engine::GameObject* screen() const { return screen_.get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::GameObject> screen_;
    engine::Ref<engine::Text> lines_;
};
