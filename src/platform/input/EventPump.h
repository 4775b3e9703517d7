#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "platform/input/InputEvent.h"

struct _SDL_GameController;

namespace engine {

// The desktop's window-system events, read from SDL and translated into the engine's input
// events: the left mouse button and the first finger of a touch screen are the pointer, the
// wheel scrolls, Esc (and the Android back key) is Key::Back, Space and Enter (without Alt) are
// finger buttons, and game controllers, opened as they are plugged in, give A, B and Start.
// What the window itself must do (close, fullscreen, screenshot, save the session) comes back
// as requests.
class EventPump {
public:
    struct Requests {
        bool quit = false;
        bool toggleFullscreen = false;  // F11, Alt+Enter
        bool screenshot = false;        // F12
        bool saveSession = false;       // F9
    };

    // Opens SDL's event and game-controller subsystems; pads already plugged in are reported as
    // added by SDL and opened on the first Poll.
    EventPump();
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Reads every pending event. Game input is appended to `out`, pointer positions in drawable
    // pixels: mouse coordinates times `scale` (drawable size / window size), finger positions
    // (0..1) times `drawable`. Focus changes and the close request are appended too.
    Requests Poll(std::vector<InputEvent>& out, glm::vec2 scale, glm::vec2 drawable);

    int padCount() const { return static_cast<int>(pads_.size()); }

private:
    void OpenPad(int deviceIndex);
    void ClosePad(std::int32_t instanceId);

    bool controllers_ = false;
    std::map<std::int32_t, _SDL_GameController*> pads_;      // by joystick instance id
    std::map<std::int32_t, std::vector<InputButton>> held_;  // pad buttons down, by instance id
    long long fingerId_ = -1;                                // the finger acting as the pointer
    bool enterHeld_ = false;                                 // Enter went down as a finger button
};

}  // namespace engine
