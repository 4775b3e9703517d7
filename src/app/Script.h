#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace liftoff {

// Timed input for the headless driver: "<seconds> <action> [argument]" per line, seconds of
// unscaled time since start, '#' starts a comment.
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
        Key,
        Pad
    };
    double time = 0;
    Action action = Action::Down;
    std::string argument;  // click path; key or pad button name
    double number = 0;     // clock shift
    bool pressed = false;  // key and pad: down (true) or up
    int line = 0;
};

class Script {
public:
    // Parses a whole script; on a malformed line returns nothing and sets `error` to a message
    // naming the line number.
    static std::optional<Script> Parse(std::string_view text, std::string& error);
    static std::optional<Script> Load(const std::string& path, std::string& error);

    const std::vector<ScriptEvent>& events() const { return events_; }
    static const char* ActionName(ScriptEvent::Action a);
    static std::optional<ScriptEvent::Action> ActionByName(std::string_view name);
    // The key names of `key NAME down|up` (space, enter, escape) and the pad button names of
    // `pad BUTTON down|up` (a, b, start).
    static bool IsKeyName(std::string_view name);
    static bool IsPadButtonName(std::string_view name);

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace liftoff
