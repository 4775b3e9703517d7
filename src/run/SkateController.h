#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Animator;
class MeshRenderer;
}  // namespace engine

// A skate ramp target: its animation stands still until started; in development mode its
// box mesh is shown.
class SkateController : public engine::Component {
public:
    engine::Ref<engine::Animator> m_skateAnimatior;
    bool m_isStarted = false;
    engine::Ref<engine::GameObject> m_root;
    engine::Ref<engine::MeshRenderer> m_boxMesh;  // disabled unless in development mode

    void StartSkate();
    void Anim();

protected:
    void Awake() override;
};
