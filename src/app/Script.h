#pragma once
#include <cstddef>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace liftoff {

// Timed input for the headless driver: "<seconds> <action> [argument]" per line, seconds of
// unscaled time since start, '#' starts a comment.
//
// Pointer actions: `down` and `up` alone press and release at the centre of the screen;
// `down X Y`, `move X Y` and `up X Y` at a point in pixels of the logical 540 x 960 screen
// (origin top-left); `drag FROM TO` presses at FROM, moves to TO over a few frames and lets go
// there, FROM and TO being widget or object paths or "X,Y" points.
struct ScriptEvent {
    enum class Action {
        Down,
        Up,
        Tap,
        Click,
        Pause,
        Resume,
        Quit,
        Clock,
        Reboot,
        AdClose,
        AdWatch,
        Move,
        Drag,
        Back,
        Key,
        Pad
    };
    double time = 0;
    Action action = Action::Down;
    std::string argument;   // click path; the drag's start; key or pad button name
    std::string target;     // the drag's end
    double number = 0;      // clock shift
    bool hasPoint = false;  // down, move, up at `point`
    glm::vec2 point{0};     // logical screen pixels
    bool pressed = false;   // key and pad: down (true) or up
    int line = 0;
};

class Script {
public:
    // Parses a whole script; on a malformed line returns nothing and sets `error` to a message
    // naming the line number.
    static std::optional<Script> Parse(std::string_view text, std::string& error);
    // Reads and parses a script file; a directory, an unreadable file or one larger than
    // kMaxBytes is an error.
    static std::optional<Script> Load(const std::string& path, std::string& error);
    static constexpr std::size_t kMaxBytes = 16u << 20;

    const std::vector<ScriptEvent>& events() const { return events_; }
    static const char* ActionName(ScriptEvent::Action a);
    // A word of a script line as a message may show it, control characters written as \xNN.
    static std::string Shown(const std::string& word);
    // "X,Y" in logical screen pixels.
    static bool ParsePoint(std::string_view text, glm::vec2& point);
    // The logical screen the pointer actions' points are given in.
    static constexpr glm::vec2 kLogicalScreen{540, 960};
    static std::optional<ScriptEvent::Action> ActionByName(std::string_view name);
    // The key names of `key NAME down|up` (space, enter, escape) and the pad button names of
    // `pad BUTTON down|up` (a, b, start).
    static bool IsKeyName(std::string_view name);
    static bool IsPadButtonName(std::string_view name);

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace liftoff
