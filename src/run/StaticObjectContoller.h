#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class BoxCollider;
class Animator;
}  // namespace engine

// A static target that collapses once when the avatar hits it.
class StaticObjectContoller : public engine::Component {
public:
    std::vector<engine::Ref<engine::BoxCollider>> m_boxColliders;
    std::vector<engine::Ref<engine::Animator>> m_animators;
    bool m_isCrashed = false;

    void Crash();

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
