#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace liftoff {
namespace {
struct Name {
    const char* text;
    ScriptEvent::Action action;
    bool needsArgument;
};
constexpr Name kNames[] = {
    {"down", ScriptEvent::Action::Down, false},        {"up", ScriptEvent::Action::Up, false},
    {"tap", ScriptEvent::Action::Tap, false},          {"click", ScriptEvent::Action::Click, true},
    {"pause", ScriptEvent::Action::Pause, false},      {"resume", ScriptEvent::Action::Resume, false},
    {"quit", ScriptEvent::Action::Quit, false},        {"clock", ScriptEvent::Action::Clock, true},
    {"reboot", ScriptEvent::Action::Reboot, false},    {"ad-close", ScriptEvent::Action::AdClose, false},
    {"ad-watch", ScriptEvent::Action::AdWatch, false}, {"key", ScriptEvent::Action::Key, true},
    {"pad", ScriptEvent::Action::Pad, true},
};
constexpr std::string_view kKeyNames[] = {"space", "enter", "escape"};
constexpr std::string_view kPadButtonNames[] = {"a", "b", "start"};
bool ToDouble(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}
}  // namespace

bool Script::IsKeyName(std::string_view name) {
    return std::find(std::begin(kKeyNames), std::end(kKeyNames), name) != std::end(kKeyNames);
}

bool Script::IsPadButtonName(std::string_view name) {
    return std::find(std::begin(kPadButtonNames), std::end(kPadButtonNames), name) !=
           std::end(kPadButtonNames);
}

std::optional<ScriptEvent::Action> Script::ActionByName(std::string_view name) {
    for (auto& n : kNames)
        if (name == n.text) return n.action;
    return std::nullopt;
}

const char* Script::ActionName(ScriptEvent::Action a) {
    for (auto& n : kNames)
        if (n.action == a) return n.text;
    return "?";
}

std::optional<Script> Script::Parse(std::string_view text, std::string& error) {
    Script script;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream ls(raw);
        std::string timeText, action, argument, extra;
        if (!(ls >> timeText)) continue;  // blank or comment
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        ScriptEvent e;
        e.line = lineNo;
        if (!ToDouble(timeText, e.time) || e.time < 0) return fail("bad time '" + timeText + "'");
        if (!(ls >> action)) return fail("missing action");
        const Name* name = nullptr;
        for (auto& n : kNames)
            if (action == n.text) name = &n;
        if (!name) return fail("unknown action '" + action + "'");
        e.action = name->action;
        if (name->needsArgument) {
            if (!(ls >> argument)) return fail("'" + action + "' needs an argument");
            if (e.action == ScriptEvent::Action::Clock && !ToDouble(argument, e.number))
                return fail("bad clock shift '" + argument + "'");
            e.argument = argument;
        }
        if (e.action == ScriptEvent::Action::Key || e.action == ScriptEvent::Action::Pad) {
            const bool key = e.action == ScriptEvent::Action::Key;
            if (!(key ? IsKeyName(argument) : IsPadButtonName(argument)))
                return fail(std::string("unknown ") + (key ? "key '" : "pad button '") + argument + "'");
            std::string state;
            if (!(ls >> state) || (state != "down" && state != "up"))
                return fail("'" + action + " " + argument + "' needs down or up");
            e.pressed = state == "down";
        }
        if (ls >> extra) return fail("unexpected '" + extra + "'");
        script.events_.push_back(std::move(e));
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return script;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read script " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return Parse(ss.str(), error);
}

}  // namespace liftoff
