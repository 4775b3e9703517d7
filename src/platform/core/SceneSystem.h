#pragma once

namespace engine {

// A facility the scene drives inside its frame (the physics world is one).
// Systems are owned by the scene and outlive every object of it.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One fixed step of dt seconds, after every FixedUpdate of the step.
    virtual void FixedStep(float /*dt*/) {}
    // After the frame's deferred destroys.
    virtual void EndOfFrame() {}
};

}  // namespace engine
