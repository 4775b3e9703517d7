#include "app/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/TextFile.h"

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
    {"ad-watch", ScriptEvent::Action::AdWatch, false},
};
bool ToDouble(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}
}  // namespace

// A word of a script line as an error message may show it: control characters (an escape
// sequence, a carriage return, a NUL) are written as \xNN, never sent to the terminal.
std::string Script::Shown(const std::string& word) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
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
        if (!ToDouble(timeText, e.time) || e.time < 0) return fail("bad time '" + Shown(timeText) + "'");
        if (!(ls >> action)) return fail("missing action");
        const Name* name = nullptr;
        for (auto& n : kNames)
            if (action == n.text) name = &n;
        if (!name) return fail("unknown action '" + Shown(action) + "'");
        e.action = name->action;
        if (name->needsArgument) {
            if (!(ls >> argument)) return fail("'" + Shown(action) + "' needs an argument");
            if (e.action == ScriptEvent::Action::Clock && !ToDouble(argument, e.number))
                return fail("bad clock shift '" + Shown(argument) + "'");
            e.argument = argument;
        }
        if (ls >> extra) return fail("unexpected '" + Shown(extra) + "'");
        script.events_.push_back(std::move(e));
    }
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return script;
}

std::optional<Script> Script::Load(const std::string& path, std::string& error) {
    std::string text, why;
    if (!engine::TextFile::Read(path, kMaxBytes, text, why)) {
        error = "cannot read script: " + why;
        return std::nullopt;
    }
    return Parse(text, error);
}

}  // namespace liftoff
