/*
 * Turns one drag into a press, interpolated moves and a release, pushing one pointer event per
 * Step call as `step_` counts up.
 */
#include "app/PointerGesture.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace liftoff {

void PointerGesture::Start(glm::vec2 from, glm::vec2 to, int frames) {
    from_ = from;
    to_ = to;
    frames_ = std::max(1, frames);
    step_ = 0;
}

bool PointerGesture::Step() {
    if (step_ < 0) return false;
    if (step_ == 0) {
        engine::Input::PushPointer(true, from_);
    } else if (step_ <= frames_) {
        // With 12 frames, step 3 lies a quarter of the way and step 12 reaches the end.
        const float t = static_cast<float>(step_) / static_cast<float>(frames_);
        engine::Input::PushPointer(true, from_ + (to_ - from_) * t);
    } else {
        engine::Input::PushPointer(false, to_);
        step_ = -1;
        return true;
    }
    ++step_;
    return true;
}

}  // namespace liftoff
