#pragma once
#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

// Keys and gamepad buttons the game reads beyond the pointer: Space, Enter and the pad's A
// stand in for the finger on the game area (or press an open message box's default button);
// the pad's B is back (as Esc), Start is pause.
enum class InputButton : std::int32_t { Space = 0, Enter = 1, PadA = 2, PadB = 3, PadStart = 4 };

// One input event of a frame as the drivers hand it to the engine: what the window system
// reported, already translated (pointer positions in window pixels, origin top-left). A session
// recording keeps these per frame and a replay delivers them again.
struct InputEvent {
    enum class Type : std::int32_t {
        PointerDown = 0,
        PointerUp = 1,
        PointerMove = 2,
        Scroll = 3,      // value = wheel steps, up positive
        Key = 4,         // code = engine::Key
        ButtonDown = 5,  // code = InputButton
        ButtonUp = 6,
        Focus = 7,  // value = 1 gained, 0 lost; the driver turns it into the application pause
        Quit = 8,   // the window's close request; the driver ends the loop
    };
    Type type = Type::PointerMove;
    glm::vec2 position{0};
    float value = 0;
    std::int32_t code = 0;

    // Queues the event into Input for the next Dispatch. Focus and Quit belong to the driver:
    // they are not delivered and return false.
    bool Deliver() const;

    bool operator==(const InputEvent& o) const {
        return type == o.type && position == o.position && value == o.value && code == o.code;
    }
};

}  // namespace engine
