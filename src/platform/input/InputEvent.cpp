/*
 * Routes a translated event to the queue that matches its type, so live and replayed input take
 * the same path. Nothing reaches a listener here; that waits for Input::Dispatch.
 */
#include "platform/input/InputEvent.h"

#include "platform/input/Input.h"
#include "platform/input/InputButtons.h"

namespace engine {

bool InputEvent::Deliver() const {
    switch (type) {
        case Type::PointerDown:
        case Type::PointerUp:
            Input::PushPointer(type == Type::PointerDown, position);
            return true;
        case Type::PointerMove:
            Input::MovePointer(position);
            return true;
        case Type::Scroll:
            Input::Scroll(value);
            return true;
        case Type::Key:
            Input::PushKey(static_cast<Key>(code));
            return true;
        case Type::ButtonDown:
        case Type::ButtonUp:
            // The button number is not checked here; Push ignores values outside its table.
            InputButtons::Push(static_cast<InputButton>(code), type == Type::ButtonDown);
            return true;
        case Type::Focus:
        case Type::Quit:
            return false;
    }
    return false;
}

}  // namespace engine
