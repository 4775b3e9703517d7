#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class MeshRenderer;
}

// Keeps the rider in sight: when a frame is drawn (after the camera has moved), every part of a
// target (prop, skate ramp, target rider) whose drawn box lies across the line from the camera
// to the rider is not drawn in that frame, so a tyre stack between them never hides the landing
// or the result. A run that draws nothing (headless) does none of this.
class RiderInSight : public engine::Component {
public:
    // How far before the rider the line ends (m): what he lies on or against stays drawn.
    float m_clearance = 1.0f;

    RiderInSight() {
        hidden_.reserve(32);
        parts_.reserve(32);
    }

    // Hides this frame's parts in the way (shown again at the next call); the renderer calls it
    // before drawing each frame while this component is enabled.
    void HideWhatIsInTheWay();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowAll();
    std::vector<engine::Ref<engine::MeshRenderer>> hidden_;
    std::vector<engine::MeshRenderer*> parts_;  // one target's, reused from frame to frame
};
