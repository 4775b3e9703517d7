#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

// Pointer (mouse or finger) and key input for one frame. The drivers push raw events before
// the frame; Dispatch() hands each pointer event to the router (the UI event system), which
// passes unclaimed ones to the game's touch surfaces. Keys and pad buttons standing in for the
// finger follow in InputButtons.
enum class Key : std::int32_t { Back = 0, Fullscreen = 1, Screenshot = 2, Pause = 3 };

struct PointerEvent {
    bool down;         // finger down (true) or up (false)
    glm::vec2 screen;  // window pixels, origin top-left
};

class Input {
public:
    static void PushPointer(bool down, glm::vec2 screenPos);
    static void MovePointer(glm::vec2 screenPos);
    static void PushKey(Key k);
    static void Scroll(float wheelDelta) { scroll_ += wheelDelta; }

    // Delivers this frame's queued events, then clears the queue. Called once per frame
    // before the scene's frame.
    static void Dispatch();

    static bool pointerDown() { return pointerDown_; }
    static glm::vec2 pointerPosition() { return pointer_; }

    // Presses and releases of the frame just dispatched: both can be true when a finger went
    // down and up again within one frame, so a quick tap is never lost. pressPosition() is where
    // the last press of the frame landed (window pixels, origin top-left).
    static bool GetPointerDown() { return pressedThisFrame_; }
    static bool GetPointerUp() { return releasedThisFrame_; }
    static glm::vec2 pressPosition() { return pressPosition_; }
    // The pointer in the cameras' screen terms: pixels with the origin at the bottom-left, y up
    // (Camera::ScreenPointToRay turns it into a ray in the world).
    static glm::vec2 pointerScreenPoint() { return {pointer_.x, screen_.y - pointer_.y}; }
    static glm::vec2 pressScreenPoint() { return {pressPosition_.x, screen_.y - pressPosition_.y}; }
    static float scrollDelta() { return scrollThisFrame_; }
    static glm::vec2 screenSize() { return screen_; }
    static void screenSize(glm::vec2 s) { screen_ = s; }

    // The router claims pointer events first (return true = handled by a widget).
    using Router = bool (*)(const PointerEvent&);
    static void SetRouter(Router r) { router_ = r; }
    // Unclaimed pointer events, and keys.
    static inline Event<const PointerEvent&> onUnclaimedPointer;
    static inline Event<Key> onKey;

    static void Reset();

private:
    static inline std::vector<PointerEvent> queue_;
    static inline std::vector<Key> keys_;
    static inline bool pointerDown_ = false;
    static inline bool pressedThisFrame_ = false, releasedThisFrame_ = false;
    static inline glm::vec2 pressPosition_{0};
    static inline glm::vec2 pointer_{0};
    static inline glm::vec2 screen_{540, 960};
    static inline float scroll_ = 0, scrollThisFrame_ = 0;
    static inline Router router_ = nullptr;
};

}  // namespace engine
