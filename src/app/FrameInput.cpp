/*
 * Goes through one frame's events in order: what Deliver takes needs nothing more, focus events
 * set the application's focus flag, and a quit becomes the return value.
 */
#include "app/FrameInput.h"

#include "platform/core/Application.h"
#include "platform/core/Scene.h"

namespace liftoff {

bool FrameInput::Apply(const std::vector<engine::InputEvent>& events) {
    const bool focusBefore = engine::Application::isFocused;
    bool quit = false, focusEvents = false;
    for (const engine::InputEvent& e : events) {
        if (e.Deliver()) continue;
        if (e.type == engine::InputEvent::Type::Focus) {
            engine::Application::isFocused = e.value > 0.5f;
            focusEvents = true;
        } else if (e.type == engine::InputEvent::Type::Quit) {
            // The loop goes on, so events after the quit are still handled.
            quit = true;
        }
    }
    // Only the window's own focus events count here; a script's pause reports itself.
    if (focusEvents && engine::Application::isFocused != focusBefore)
        scene_.QueueApplicationPause(!engine::Application::isFocused);
    return quit;
}

}  // namespace liftoff
