#include "app/FrameInput.h"

#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace liftoff {

bool FrameInput::Apply(const std::vector<engine::InputEvent>& events) {
    bool quit = false;
    for (const engine::InputEvent& e : events) {
        if (e.Deliver()) continue;
        if (e.type == engine::InputEvent::Type::Focus)
            engine::Application::isFocused = e.value > 0.5f;
        else if (e.type == engine::InputEvent::Type::Quit)
            quit = true;
    }
    if (engine::Application::isFocused != reportedFocus_) {
        reportedFocus_ = engine::Application::isFocused;
        scene_.QueueApplicationPause(!reportedFocus_);
    }
    return quit;
}

}  // namespace liftoff
