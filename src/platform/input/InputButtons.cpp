/*
 * Tracks what each button's press was used for, so that its release can undo exactly that: lift
 * the finger, or end silently if the press went to the submit router or became a key. Push only
 * queues; Dispatch applies the changes in order.
 */
#include "platform/input/InputButtons.h"

#include "platform/input/Input.h"

namespace engine {
namespace {
int IndexOf(InputButton b) {
    const int i = static_cast<int>(b);
    return i >= 0 && i < 5 ? i : -1;
}
bool IsFinger(InputButton b) {
    return b == InputButton::Space || b == InputButton::Enter || b == InputButton::PadA;
}
}  // namespace

void InputButtons::Push(InputButton button, bool down) {
    // Values outside the table are dropped here, which lets Dispatch index use_ without checking
    // for -1.
    if (IndexOf(button) >= 0) queue_.push_back({button, down});
}

bool InputButtons::held(InputButton button) {
    const int i = IndexOf(button);
    return i >= 0 && use_[i] != Use::None;
}

bool InputButtons::fingerHeld() {
    for (InputButton b : {InputButton::Space, InputButton::Enter, InputButton::PadA})
        if (use_[IndexOf(b)] == Use::Finger) return true;
    return false;
}

void InputButtons::Dispatch() {
    // Handlers may push more (a test driving the next frame); those wait for the next Dispatch.
    std::vector<Pending> events;
    events.swap(queue_);
    for (const Pending& e : events) {
        Use& use = use_[IndexOf(e.button)];
        if (e.down == (use != Use::None)) continue;  // a repeat, or a release of nothing held
        if (!e.down) {
            const bool wasFinger = use == Use::Finger;
            use = Use::None;
            // The button is already cleared, so fingerHeld looks at the others: with Space and A
            // both down, releasing Space sends nothing and releasing A lifts the finger.
            if (wasFinger && !fingerHeld())
                Input::onUnclaimedPointer.Invoke({false, Input::pointerPosition()});
            continue;
        }
        if (!IsFinger(e.button)) {
            use = Use::Other;
            Input::onKey.Invoke(e.button == InputButton::PadB ? Key::Back : Key::Pause);
            continue;
        }
        if (submit_ && submit_()) {
            use = Use::Submit;
            continue;
        }
        // Must be read before this button is marked, or fingerHeld would count it and no press
        // would be sent.
        const bool first = !fingerHeld();
        use = Use::Finger;
        if (first) Input::onUnclaimedPointer.Invoke({true, Input::pointerPosition()});
    }
}

void InputButtons::Reset() {
    queue_.clear();
    for (Use& u : use_) u = Use::None;
    submit_ = nullptr;
}

}  // namespace engine
