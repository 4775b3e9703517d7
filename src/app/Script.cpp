/*
 * Turns script text into a list of events sorted by time. Load reads the file within its size
 * limit and hands the text to Parse, which splits it into lines, reads a time and an action from
 * each, then lets the action decide which words may follow. The first bad line ends the parse with
 * its line number in `error`, and no partial script is returned. The name tables and the point
 * parser are also reachable through static helpers, so other code can accept the same words.
 */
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
// Read in both directions: ActionByName and Parse go from text to action, ActionName from action
// to text. An action missing here cannot be scripted and prints as "?". `needsArgument` matters
// only for actions without a branch of their own in Parse; drag has one.
constexpr Name kNames[] = {
    {"down", ScriptEvent::Action::Down, false},
    {"up", ScriptEvent::Action::Up, false},
    {"tap", ScriptEvent::Action::Tap, false},
    {"click", ScriptEvent::Action::Click, true},
    {"pause", ScriptEvent::Action::Pause, false},
    {"resume", ScriptEvent::Action::Resume, false},
    {"quit", ScriptEvent::Action::Quit, false},
    {"clock", ScriptEvent::Action::Clock, true},
    {"reboot", ScriptEvent::Action::Reboot, false},
    {"ad-close", ScriptEvent::Action::AdClose, false},
    {"ad-watch", ScriptEvent::Action::AdWatch, false},
    {"move", ScriptEvent::Action::Move, false},
    {"drag", ScriptEvent::Action::Drag, true},
    {"back", ScriptEvent::Action::Back, false},  // what Esc does in the window
    {"key", ScriptEvent::Action::Key, true},
    {"pad", ScriptEvent::Action::Pad, true},
};
constexpr std::string_view kKeyNames[] = {"space", "enter", "escape"};
constexpr std::string_view kPadButtonNames[] = {"a", "b", "start"};
// The whole word must be a finite number: "1.5" and "1e3" pass, while "1.5s", "inf" and an empty
// word fail. `v` is overwritten even on failure.
bool ToDouble(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}
// The edges count as on screen, so 540,960 is accepted.
bool OnScreen(glm::vec2 p) {
    return p.x >= 0 && p.y >= 0 && p.x <= Script::kLogicalScreen.x && p.y <= Script::kLogicalScreen.y;
}
}  // namespace

// "270,480" splits at the first comma; a second comma stays in the y text and makes it fail. An
// off-screen result returns false, but `point` has been set by then.
bool Script::ParsePoint(std::string_view text, glm::vec2& point) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    double x = 0, y = 0;
    if (!ToDouble(std::string(text.substr(0, comma)), x) || !ToDouble(std::string(text.substr(comma + 1)), y))
        return false;
    point = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    return OnScreen(point);
}

// A word of a script line as an error message may show it: control characters (an escape
// sequence, a carriage return, a NUL) are written as \xNN, never sent to the terminal.
std::string Script::Shown(const std::string& word) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (const char ch : word) {
        // Unsigned, so bytes from 0x80 up are not taken for control characters where char is
        // signed. An escape byte, 0x1b, comes out as "\x1b".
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
        // A '#' cuts the line wherever it stands, even inside a word, so no argument can contain
        // one.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream ls(raw);
        std::string timeText, action, argument, extra;
        if (!(ls >> timeText)) continue;  // blank or comment
        // Returns the empty optional, so a caller can set the error and leave Parse in one
        // `return`.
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
        using A = ScriptEvent::Action;
        if (e.action == A::Down || e.action == A::Up || e.action == A::Move) {
            // An optional point (required for move): two numbers on the logical screen.
            std::string xText, yText;
            if (ls >> xText) {
                double x = 0, y = 0;
                if (!ToDouble(xText, x)) return fail("unexpected '" + Shown(xText) + "'");
                if (!(ls >> yText) || !ToDouble(yText, y))
                    return fail("'" + Shown(action) + "' takes a point: X Y");
                e.point = glm::vec2(static_cast<float>(x), static_cast<float>(y));
                if (!OnScreen(e.point))
                    return fail("point " + Shown(xText) + " " + Shown(yText) + " is off the 540x960 screen");
                e.hasPoint = true;
            } else if (e.action == A::Move) {
                return fail("'move' needs a point: X Y");
            }
        } else if (e.action == A::Drag) {
            std::string to;
            if (!(ls >> argument) || !(ls >> to)) return fail("'drag' needs a start and an end");
            // An end with a comma must be a valid point; without one it is kept as a path,
            // unchecked here.
            for (const std::string* end : {&argument, &to}) {
                glm::vec2 p;
                if (end->find(',') != std::string::npos && !ParsePoint(*end, p))
                    return fail("bad point '" + Shown(*end) + "'");
            }
            e.argument = argument;
            e.target = to;
        } else if (name->needsArgument) {
            if (!(ls >> argument)) return fail("'" + Shown(action) + "' needs an argument");
            if (e.action == ScriptEvent::Action::Clock && !ToDouble(argument, e.number))
                return fail("bad clock shift '" + Shown(argument) + "'");
            e.argument = argument;
        }
        // The name was read into `argument` by the branch above, so the state is the next word.
        // "key space down" gives argument "space" and pressed true.
        if (e.action == ScriptEvent::Action::Key || e.action == ScriptEvent::Action::Pad) {
            const bool key = e.action == ScriptEvent::Action::Key;
            if (!(key ? IsKeyName(argument) : IsPadButtonName(argument)))
                return fail(std::string("unknown ") + (key ? "key '" : "pad button '") + Shown(argument) +
                            "'");
            std::string state;
            if (!(ls >> state) || (state != "down" && state != "up"))
                return fail("'" + Shown(action) + " " + Shown(argument) + "' needs down or up");
            e.pressed = state == "down";
        }
        // The action has taken its own words by now, so a leftover is an error: "tap 5" fails on
        // "5".
        if (ls >> extra) return fail("unexpected '" + Shown(extra) + "'");
        script.events_.push_back(std::move(e));
    }
    // Lines may be written in any time order. The stable sort keeps lines with equal times in file
    // order, so a down followed by an up, both at 2, stays a press before a release.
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
