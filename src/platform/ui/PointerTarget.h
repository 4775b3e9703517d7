#pragma once
#include <glm/glm.hpp>

namespace engine {

// What the event system calls on the widget that a press landed on (buttons, toggles). Points
// are in UI world coordinates (screen pixels, origin bottom-left).
class PointerTarget {
public:
    virtual ~PointerTarget() = default;
    // Whether the widget reacts now (its own flag and the canvas groups above it).
    virtual bool AcceptsPointer() const = 0;
    virtual void OnPointerDown(glm::vec2 /*point*/) {}
    // Release, wherever it happens; `cancelled` when a drag took the press over.
    virtual void OnPointerUp(glm::vec2 /*point*/, bool /*cancelled*/) {}
    // Down and up on this same widget.
    virtual void OnPointerClick(glm::vec2 /*point*/) {}
};

}  // namespace engine
