// The desktop's event pump: SDL events (pushed into SDL's queue as the window system would)
// come out as the engine's input events. Needs no display: only SDL's event queue is used.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/EventPump.h"
#include "platform/input/Input.h"

using engine::EventPump;
using engine::InputButton;
using engine::InputEvent;

namespace {
// The event is zeroed and only the symbol, modifiers and repeat mark are filled in, besides the
// type. Repeats arrive as further key-downs with repeat set.
SDL_Event KeyEvent(SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event PadEvent(Uint8 button, bool down, SDL_JoystickID pad = 0) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.which = pad;
    return e;
}
// For a removal SDL puts the instance id in which, the same number the pad's button events carry,
// so the held buttons can be matched to the pad.
SDL_Event PadRemoved(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}
// A which of 0 stands for an ordinary mouse here. SDL marks the mouse events it makes out of
// touches with SDL_TOUCH_MOUSEID.
SDL_Event MouseEvent(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels.
SDL_Event FingerEvent(Uint32 type, long long id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A short text per input event: "+space" / "-space" for buttons, "back", "down 10,20" and so on.
std::string Describe(const InputEvent& e) {
    // Indexed by the event's code, so the names must keep the order of InputButton's values, and
    // each button the pump reports needs an entry.
    static const char* kButtons[] = {"space", "enter", "a", "b", "start"};
    auto at = [&](const char* what) {
        // The casts cut off fractions of a pixel, so the expected texts hold whole numbers.
        return std::string(what) + " " + std::to_string(static_cast<int>(e.position.x)) + "," +
               std::to_string(static_cast<int>(e.position.y));
    };
    switch (e.type) {
        case InputEvent::Type::ButtonDown:
            return std::string("+") + kButtons[e.code];
        case InputEvent::Type::ButtonUp:
            return std::string("-") + kButtons[e.code];
        case InputEvent::Type::Key:
            return e.code == static_cast<int>(engine::Key::Back) ? "back" : "key";
        case InputEvent::Type::PointerDown:
            return at("down");
        case InputEvent::Type::PointerUp:
            return at("up");
        case InputEvent::Type::PointerMove:
            return at("move");
        case InputEvent::Type::Quit:
            return "quit";
        default:
            return "other";
    }
}

// The flags are the window requests expected from Poll. They default to false, so a case names
// them only when it wants one, in the order fullscreen, screenshot, saveSession.
struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
    bool fullscreen = false, screenshot = false, saveSession = false;
};
}  // namespace

TEST(EventPump, TranslatesKeysPadButtonsPointersAndFingers) {
    ASSERT_EQ(SDL_Init(0), 0);
    // One pump serves all the cases, so whatever a case leaves held is still held in the next: the
    // repeats case ends with space down, and the pad case with B and Start down on pad 0. The
    // unplugging case therefore uses pads 7 and 8. There, pad 7 has already released Start, so its
    // removal yields only "-a", while pad 8's B stays down.
    EventPump pump;
    const Case cases[] = {
        {"space and enter are finger buttons",
         {KeyEvent(SDLK_SPACE, true), KeyEvent(SDLK_SPACE, false), KeyEvent(SDLK_RETURN, true),
          KeyEvent(SDLK_RETURN, false)},
         {"+space", "-space", "+enter", "-enter"}},
        {"a held key's repeats are dropped",
         {KeyEvent(SDLK_SPACE, true), KeyEvent(SDLK_SPACE, true, KMOD_NONE, true)},
         {"+space"}},
        {"alt+enter is fullscreen, not the finger, and its release is nothing",
         {KeyEvent(SDLK_RETURN, true, KMOD_LALT), KeyEvent(SDLK_RETURN, false, KMOD_LALT)},
         {},
         true},
        {"esc is back", {KeyEvent(SDLK_ESCAPE, true), KeyEvent(SDLK_ESCAPE, false)}, {"back"}},
        {"F12 and F9 are the window's",
         {KeyEvent(SDLK_F12, true), KeyEvent(SDLK_F9, true)},
         {},
         false,
         true,
         true},
        {"pad A, B and Start; other pad buttons are nothing",
         {PadEvent(SDL_CONTROLLER_BUTTON_A, true), PadEvent(SDL_CONTROLLER_BUTTON_A, false),
          PadEvent(SDL_CONTROLLER_BUTTON_B, true), PadEvent(SDL_CONTROLLER_BUTTON_START, true),
          PadEvent(SDL_CONTROLLER_BUTTON_X, true)},
         {"+a", "-a", "+b", "+start"}},
        {"a pad pulled out lets go of what it held, not of the other pad's",
         {PadEvent(SDL_CONTROLLER_BUTTON_A, true, 7), PadEvent(SDL_CONTROLLER_BUTTON_START, true, 7),
          PadEvent(SDL_CONTROLLER_BUTTON_START, false, 7), PadEvent(SDL_CONTROLLER_BUTTON_B, true, 8),
          PadRemoved(7)},
         {"+a", "+start", "-start", "+b", "-a"}},
        {"the mouse in drawable pixels; SDL's copies of touches are dropped",
         {MouseEvent(true, 10, 20), MouseEvent(false, 10, 20), MouseEvent(true, 5, 5, SDL_TOUCH_MOUSEID)},
         {"down 20,40", "up 20,40"}},
        {"the first finger is the pointer, a second one is ignored",
         {FingerEvent(SDL_FINGERDOWN, 7, 0.5f, 0.25f), FingerEvent(SDL_FINGERDOWN, 8, 0.1f, 0.1f),
          FingerEvent(SDL_FINGERMOTION, 8, 0.2f, 0.2f), FingerEvent(SDL_FINGERMOTION, 7, 0.5f, 0.5f),
          FingerEvent(SDL_FINGERUP, 8, 0.2f, 0.2f), FingerEvent(SDL_FINGERUP, 7, 0.5f, 0.5f)},
         {"down 270,240", "move 270,480", "up 270,480"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error. It takes a non-const pointer, hence the copy in the loop.
        for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        std::vector<InputEvent> out;
        // The mouse position is multiplied by {2, 2}: 10,20 becomes 20,40. Finger fractions are
        // multiplied by {540, 960}: 0.5 and 0.25 become 270,240.
        const EventPump::Requests r = pump.Poll(out, {2, 2}, {540, 960});
        std::vector<std::string> got;
        for (const InputEvent& e : out) got.push_back(Describe(e));
        // The whole list is compared, so an event too many fails as surely as a missing one.
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(r.toggleFullscreen, c.fullscreen);
        EXPECT_EQ(r.screenshot, c.screenshot);
        EXPECT_EQ(r.saveSession, c.saveSession);
        EXPECT_FALSE(r.quit);
    }
    // Quit is reported twice over, as a request to the caller and as an input event. It comes
    // after the cases, since they all expect no quit request.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<InputEvent> out;
    EXPECT_TRUE(pump.Poll(out, {1, 1}, {1, 1}).quit);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::Quit);
    SDL_Quit();
}
