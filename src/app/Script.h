#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace liftoff {

// Timed input for the headless driver: "<seconds> <action> [argument]" per line, seconds of
// unscaled time since start, '#' starts a comment.
struct ScriptEvent {
    enum class Action { Down, Up, Tap, Click, Pause, Resume, Quit, Clock, Reboot, AdClose, AdWatch };
    double time = 0;
    Action action = Action::Down;
    std::string argument;  // click path
    double number = 0;     // clock shift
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

private:
    std::vector<ScriptEvent> events_;
};

}  // namespace liftoff
