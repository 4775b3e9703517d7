#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class WorldBend;
}

namespace liftoff {

// Small motions for the platform demo: spinning and bobbing shapes, a hop on request (the rider
// when the road is tapped), and a camera that drives down the road in a loop while keeping the
// world bend's pivot ahead of it (as the run does).
class DemoMotion : public engine::Component {
public:
    glm::vec3 spin{0};     // degrees per second about the local axes
    float bobHeight = 0;   // world units
    float bobSpeed = 1;    // cycles per second
    float driveSpeed = 0;  // units per second along +z
    float driveLoop = 0;   // jumps back by this much after driving it
    float bendAhead = 25;  // pivot distance ahead of this object
    float bendSize = -0.4f;
    engine::Ref<engine::WorldBend> bend;

    // Jumps `height` units up and lands `seconds` later, nose up on the way; a hop already in
    // the air is not restarted (returns false).
    bool Hop(float height = 1.6f, float seconds = 0.7f);
    bool hopping() const { return hopLeft_ > 0; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    glm::vec3 start_{0};
    float phase_ = 0;
    float hopHeight_ = 0, hopSeconds_ = 0, hopLeft_ = 0;
    float hopOffset_ = 0;  // height the hop added last frame
};

}  // namespace liftoff
