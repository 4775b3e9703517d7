#pragma once
#include <vector>

#include "platform/input/InputEvent.h"

namespace engine {

// The keys and pad buttons of InputButton, turned into what the game reads. Space, Enter and A
// act as one finger held on the game area: the first of them pressed puts the finger down
// (Input::onUnclaimedPointer, as a press that no widget claimed, at the pointer's position), the
// last released lifts it. While a message box is open, or a full-screen panel would shield a
// press on the game area, the submit router claims the press instead (pressing the box's default
// button, if it has one) and that key's release is then swallowed. B is
// Key::Back and Start Key::Pause, on the press. Menus stay pointer-driven: nothing here presses
// a widget other than a default button.
class InputButtons {
public:
    static void Push(InputButton button, bool down);
    // Delivers this frame's queued presses and releases; Input::Dispatch calls it after the
    // pointer events.
    static void Dispatch();
    static bool held(InputButton button);
    // Whether the finger is down through a key or pad button.
    static bool fingerHeld();

    // Claims a finger-button press for the UI (true); false lets it reach the game area.
    using SubmitRouter = bool (*)();
    static void SetSubmitRouter(SubmitRouter r) { submit_ = r; }

    static void Reset();

private:
    struct Pending {
        InputButton button;
        bool down;
    };
    static constexpr int kCount = 5;
    enum class Use { None, Finger, Submit, Other };
    static inline std::vector<Pending> queue_;
    static inline Use use_[kCount] = {};
    static inline SubmitRouter submit_ = nullptr;
};

}  // namespace engine
