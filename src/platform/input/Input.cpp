/*
 * Queues pointer and key input between frames and delivers it in Dispatch: pointer events first,
 * then keys, then the button queue, whose presses use the pointer position just updated. Only
 * changes between up and down reach the router and listeners; moves just update the position.
 */
#include "platform/input/Input.h"

#include "platform/input/InputButtons.h"

namespace engine {

void Input::PushPointer(bool down, glm::vec2 screenPos) {
    queue_.push_back({down, screenPos});
}
void Input::MovePointer(glm::vec2 screenPos) {
    // A move behind queued events must wait its turn, or an earlier press would overwrite the
    // newer position. It repeats the last queued down state, so Dispatch sees no change.
    if (queue_.empty())
        pointer_ = screenPos;
    else
        queue_.push_back({queue_.back().down, screenPos});
}
void Input::PushKey(Key k) {
    keys_.push_back(k);
}

void Input::Dispatch() {
    scrollThisFrame_ = scroll_;
    scroll_ = 0;
    pressedThisFrame_ = releasedThisFrame_ = false;
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // Copied, and looped by index, because a handler may push events and reallocate the queue.
        const PointerEvent e = queue_[i];
        const bool changed = e.down != pointerDown_;
        pointer_ = e.screen;
        pointerDown_ = e.down;
        if (!changed) continue;  // a move
        if (e.down) {
            pressedThisFrame_ = true;
            pressPosition_ = e.screen;
        } else {
            releasedThisFrame_ = true;
        }
        if (router_ && router_(e)) continue;
        onUnclaimedPointer.Invoke(e);
    }
    queue_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) onKey.Invoke(keys_[i]);
    keys_.clear();
    InputButtons::Dispatch();
}

void Input::Reset() {
    queue_.clear();
    keys_.clear();
    pointerDown_ = false;
    pressedThisFrame_ = releasedThisFrame_ = false;
    pressPosition_ = {0, 0};
    pointer_ = {0, 0};
    scroll_ = scrollThisFrame_ = 0;
    router_ = nullptr;
    onUnclaimedPointer.RemoveAllListeners();
    onKey.RemoveAllListeners();
    InputButtons::Reset();
}

}  // namespace engine
