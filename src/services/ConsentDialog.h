#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The consent manager's dialogs: the first-start question, the consent dialog and the privacy
// options of the settings. Accept and Decline store the answer; Close (not offered on the
// first start) leaves it as it was.
class ConsentDialog : public engine::Component {
public:
    engine::GameObject* screen() const { return screen_.get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::GameObject> screen_;
    engine::Ref<engine::GameObject> close_;
    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> body_;
    int shown_ = -1;
};
