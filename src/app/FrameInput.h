#pragma once
#include <vector>

#include "platform/input/InputEvent.h"

namespace engine {
class Scene;
}

namespace liftoff {

// Hands one frame's input events to the engine, the same way in the window and in a replay:
// game input is queued for Input::Dispatch, focus changes become the application pause (one
// pause or resume per real change; a focus lost and regained within a frame is none).
class FrameInput {
public:
    explicit FrameInput(engine::Scene& scene) : scene_(scene) {}

    // True when the events hold the window's close request.
    bool Apply(const std::vector<engine::InputEvent>& events);

private:
    engine::Scene& scene_;
};

}  // namespace liftoff
