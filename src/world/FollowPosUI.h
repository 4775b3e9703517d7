#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class RectTransform;
}

// Pins this UI element onto another one once the layout has settled after the scene starts.
class FollowPosUI : public engine::Component {
public:
    engine::Ref<engine::RectTransform> _target;

    static constexpr float kSettleTime = 0.3f;

    // Takes the target's world position and rotation.
    void Follow();

protected:
    void Start() override;
};
