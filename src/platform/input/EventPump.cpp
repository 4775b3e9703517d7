/*
 * Drains SDL's event queue into the engine's input events, appended in arrival order, and sets
 * request flags for what the window has to do. Some state outlives a single Poll: which finger is
 * the pointer, whether Enter is down as a finger button, which pads are open and which of their
 * buttons are down. It pairs releases with presses, so a finger or Enter release goes out only if
 * its press did. Both pad tables are keyed by joystick instance id, which stays the same while a
 * pad is connected.
 */
#include "platform/input/EventPump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace engine {
namespace {
// Fields not set here keep their defaults, so two events with the same type and position compare
// equal. Quit events are built here too, with a zero position.
InputEvent Pointer(InputEvent::Type type, glm::vec2 p) {
    InputEvent e;
    e.type = type;
    e.position = p;
    return e;
}
InputEvent ButtonEvent(InputButton b, bool down) {
    InputEvent e;
    e.type = down ? InputEvent::Type::ButtonDown : InputEvent::Type::ButtonUp;
    e.code = static_cast<std::int32_t>(b);
    return e;
}
bool PadButton(Uint8 sdlButton, InputButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_A:
            out = InputButton::PadA;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = InputButton::PadB;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = InputButton::PadStart;
            return true;
        default:
            return false;
    }
}
}  // namespace

EventPump::EventPump() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    // A failure here only turns pads off: controllers_ stays false, OpenPad then returns at once
    // and the destructor skips the matching quit.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        controllers_ = true;
    else
        Log::Info(std::string("input: no game controller support: ") + SDL_GetError());
}

EventPump::~EventPump() {
    // Pad handles belong to the controller subsystem, so they are closed before it is shut down.
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void EventPump::OpenPad(int deviceIndex) {
    if (!controllers_ || !SDL_IsGameController(deviceIndex)) return;
    // An added event carries a device index, which can shift as pads come and go, while button and
    // removal events carry the instance id, so the map is keyed by the latter.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL counts opens per pad and ClosePad closes once, so a pad already in the map must not be
    // opened again.
    if (pads_.count(id)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    pads_[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    Log::Info(std::string("input: game controller ") + (name ? name : "(unnamed)") + " connected");
}

void EventPump::ClosePad(std::int32_t instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
    Log::Info("input: game controller disconnected");
}

EventPump::Requests EventPump::Poll(std::vector<InputEvent>& out, glm::vec2 scale, glm::vec2 drawable) {
    Requests r;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                r.quit = true;
                out.push_back(Pointer(InputEvent::Type::Quit, {}));
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    InputEvent f;
                    f.type = InputEvent::Type::Focus;
                    f.value = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ? 1.0f : 0.0f;
                    out.push_back(f);
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    r.quit = true;
                    out.push_back(Pointer(InputEvent::Type::Quit, {}));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode k = e.key.keysym.sym;
                const bool down = e.type == SDL_KEYDOWN;
                const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
                const bool enter = k == SDLK_RETURN || k == SDLK_KP_ENTER;
                // A held key repeats its press; without this, holding F11 would toggle fullscreen
                // again and again.
                if (down && e.key.repeat) break;
                if (k == SDLK_SPACE) {
                    out.push_back(ButtonEvent(InputButton::Space, down));
                } else if (enter && down && alt) {
                    r.toggleFullscreen = true;
                } else if (enter && (down || enterHeld_)) {
                    // Enter pressed with Alt skips this line, so with the flag still false its
                    // release is dropped by the next branch. Pressed without Alt, its release is
                    // sent even if Alt went down meanwhile.
                    enterHeld_ = down;
                    out.push_back(ButtonEvent(InputButton::Enter, down));
                } else if (!down) {
                    break;
                } else if (k == SDLK_F11) {
                    r.toggleFullscreen = true;
                } else if (k == SDLK_F12) {
                    r.screenshot = true;
                } else if (k == SDLK_F9) {
                    r.saveSession = true;
                } else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                    InputEvent key;
                    key.type = InputEvent::Type::Key;
                    key.code = static_cast<std::int32_t>(Key::Back);
                    out.push_back(key);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them are ignored.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                // With an 800x600 window and a 1600x1200 drawable, scale is (2, 2) and a click at
                // (100, 50) is sent as (200, 100).
                out.push_back(Pointer(
                    e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                  : InputEvent::Type::PointerUp,
                    glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * scale));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                out.push_back(Pointer(
                    InputEvent::Type::PointerMove,
                    glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * scale));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                InputEvent w;
                w.type = InputEvent::Type::Scroll;
                // Flipped scrolling reports y with its sign reversed, so it is negated back: a
                // flipped -2 becomes 2.
                w.value =
                    static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                out.push_back(w);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // A touch at (0.25, 0.5) on a 1600x1200 drawable becomes (400, 600).
                const glm::vec2 p(e.tfinger.x * drawable.x, e.tfinger.y * drawable.y);
                const auto id = static_cast<long long>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) {
                    if (fingerId_ != -1) break;  // only the first finger is the pointer
                    fingerId_ = id;
                    out.push_back(Pointer(InputEvent::Type::PointerDown, p));
                } else if (id == fingerId_) {
                    if (e.type == SDL_FINGERUP) {
                        // Frees the pointer for the next finger that goes down. A second finger
                        // already resting on the screen is not promoted: its press was skipped and
                        // its id does not match.
                        fingerId_ = -1;
                        out.push_back(Pointer(InputEvent::Type::PointerUp, p));
                    } else {
                        out.push_back(Pointer(InputEvent::Type::PointerMove, p));
                    }
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                OpenPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // A pad pulled out with a button held lets go of it.
                for (InputButton b : held_[e.cdevice.which]) out.push_back(ButtonEvent(b, false));
                // Also drops the empty entry that the lookup above creates for a pad with nothing
                // held.
                held_.erase(e.cdevice.which);
                ClosePad(e.cdevice.which);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                InputButton b;
                if (!PadButton(e.cbutton.button, b)) break;
                const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                auto& held = held_[e.cbutton.which];
                // Removing first keeps at most one entry per button, so unplugging the pad sends
                // one release for each button held.
                held.erase(std::remove(held.begin(), held.end(), b), held.end());
                if (down) held.push_back(b);
                out.push_back(ButtonEvent(b, down));
                break;
            }
            default:
                break;
        }
    }
    return r;
}

}  // namespace engine
