/*
 * Stores a recorded session as text, one JSON object per line, and reads it back. The first line
 * is the header with the state at the start; a line per frame follows, then an optional end line.
 * The small converters come in pairs, one writing and one reading, and both sides of a pair must
 * change together. Readers report bad data by throwing, and Load turns the exception into an error
 * message with the line number, so a caller gets a complete session or none.
 */
#include "app/Session.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace liftoff {
namespace {
using nlohmann::json;
using Answer = engine::RemoteSettings::Answer;
constexpr const char* kMagic = "liftoff-session";

// Text from outside (a server's answer, a stored preference, a settings file) may be any bytes,
// and JSON holds only UTF-8: other text is kept as {"base64": ...} so it comes back exactly.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The JSON library's dump throws a type_error on invalid UTF-8, so a trial serialisation is the
// test and its text is thrown away.
bool IsUtf8(const std::string& s) {
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::type_error&) {
        return false;
    }
}
// Packs three bytes into 24 bits and cuts them into four 6-bit letters. A short last group is
// filled with zero bits, and n bytes give n + 1 letters before the '=' padding: "Hi" becomes
// "SGk=".
json Base64Json(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, s.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(s[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kBase64[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return json{{"base64", out}};
}
// `bits` counts the bits read but not yet written out. For "SGk=", S and G make 12 bits, which
// yield 'H' and leave 4; k makes 10, which yield 'i' and leave 2, dropped at the '='. Older bits
// that shift out of the top of `v` have already been written.
std::string FromBase64Json(const json& j) {
    const std::string in = j.at("base64").get<std::string>();
    std::string out;
    std::uint32_t v = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=') break;
        // strchr would match a NUL with the alphabet's terminator, so NUL is ruled out first.
        const char* p = c ? std::strchr(kBase64, c) : nullptr;
        if (!p) throw std::invalid_argument("bad base64 text");
        v = (v << 6) | static_cast<std::uint32_t>(p - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    return out;
}

json TextJson(const std::string& s) {
    return IsUtf8(s) ? json(s) : Base64Json(s);
}
// The JSON type tells the two forms apart: a string is the text itself, anything else must be the
// base64 object, or the read throws.
std::string TextFrom(const json& j) {
    return j.is_string() ? j.get<std::string>() : FromBase64Json(j);
}

json AnswerJson(const Answer& a) {
    return json{{"code", a.code}, {"body", TextJson(a.body)}, {"error", TextJson(a.error)}};
}
Answer AnswerFrom(const json& j) {
    return Answer{j.at("code").get<long>(), TextFrom(j.at("body")), TextFrom(j.at("error"))};
}

// A float preference may hold NaN, which JSON cannot: it is stored as null.
json PrefJson(const engine::PreferenceEntry& e) {
    using T = engine::PreferenceEntry::Type;
    switch (e.type) {
        case T::Int:
            return json::array({TextJson(e.key), "int", e.intValue});
        case T::Float:
            return json::array(
                {TextJson(e.key), "float", std::isnan(e.floatValue) ? json(nullptr) : json(e.floatValue)});
        case T::String:
            return json::array({TextJson(e.key), "string", TextJson(e.text)});
    }
    return json();
}
// Reads the [key, type, value] array that PrefJson writes; the positions and type words must match
// it. A null float comes back as NaN.
engine::PreferenceEntry PrefFrom(const json& j) {
    engine::PreferenceEntry e;
    e.key = TextFrom(j.at(0));
    const std::string type = j.at(1).get<std::string>();
    if (type == "int") {
        e.type = engine::PreferenceEntry::Type::Int;
        e.intValue = j.at(2).get<long long>();
    } else if (type == "float") {
        e.type = engine::PreferenceEntry::Type::Float;
        e.floatValue = j.at(2).is_null() ? std::numeric_limits<double>::quiet_NaN() : j.at(2).get<double>();
    } else if (type == "string") {
        e.type = engine::PreferenceEntry::Type::String;
        e.text = TextFrom(j.at(2));
    } else {
        throw std::invalid_argument("unknown preference type " + type);
    }
    return e;
}

// Argument, number and pressed are left out at their defaults, and ScriptFrom falls back to the
// same ones. Time, point and drag end are not written, so a loaded event has the defaults of
// ScriptEvent there.
json ScriptJson(const ScriptEvent& e) {
    json j{{"action", Script::ActionName(e.action)}, {"line", e.line}};
    if (!e.argument.empty()) j["arg"] = TextJson(e.argument);
    if (e.number != 0) j["number"] = e.number;
    if (e.pressed) j["pressed"] = true;
    return j;
}
ScriptEvent ScriptFrom(const json& j) {
    ScriptEvent e;
    const std::string name = j.at("action").get<std::string>();
    const auto action = Script::ActionByName(name);
    if (!action) throw std::invalid_argument("unknown script action " + name);
    e.action = *action;
    e.line = j.value("line", 0);
    if (j.contains("arg")) e.argument = TextFrom(j.at("arg"));
    e.number = j.value("number", 0.0);
    e.pressed = j.value("pressed", false);
    return e;
}
}  // namespace

// The `liftoff::` prefix picks the converter in this file's unnamed namespace; without it the
// member would call itself.
json Session::TextJson(const std::string& bytes) {
    return liftoff::TextJson(bytes);
}
std::string Session::TextFrom(const json& j) {
    return liftoff::TextFrom(j);
}

// The magic word is the key and the format version its value, so Load can check both before it
// reads the rest. A changed layout needs a new version.
json Session::Header() const {
    json prefList = json::array();
    for (const auto& e : prefs) prefList.push_back(PrefJson(e));
    json answers = json::array();
    for (const auto& a : startAnswers) answers.push_back(AnswerJson(a));
    json fileList = json::object();
    for (const auto& [name, text] : files) fileList[name] = TextJson(text);
    json h{{kMagic, kVersion},         {"seed", seed},     {"window", window},  {"options", options},
           {"startTicks", startTicks}, {"uptime", uptime}, {"prefs", prefList}, {"files", fileList},
           {"startAnswers", answers}};
    // Name and content are written together or not at all, so a missing remote file stays distinct
    // from an empty one.
    if (remoteFile) {
        h["remoteFileName"] = TextJson(remoteFileName);
        h["remoteFile"] = TextJson(*remoteFile);
    }
    return h;
}

// Empty parts are left out, so a frame without events is just its `dt`. A screen of 0 x 0 means no
// size to record, and Load leaves it at the SessionFrame default.
json Session::FrameJson(const SessionFrame& f) {
    json j{{"dt", f.dt}};
    if (f.screen != glm::vec2(0)) j["screen"] = json::array({f.screen.x, f.screen.y});
    if (!f.input.empty()) {
        json in = json::array();
        for (const auto& e : f.input)
            in.push_back(
                json::array({static_cast<int>(e.type), e.position.x, e.position.y, e.value, e.code}));
        j["in"] = std::move(in);
    }
    if (!f.script.empty()) {
        json sc = json::array();
        for (const auto& e : f.script) sc.push_back(ScriptJson(e));
        j["script"] = std::move(sc);
    }
    if (!f.answers.empty()) {
        json an = json::array();
        for (const auto& a : f.answers) an.push_back(AnswerJson(a));
        j["answers"] = std::move(an);
    }
    return j;
}

bool Session::Save(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write session " + path;
        return false;
    }
    // dump() without indentation escapes line breaks inside strings, so an object stays on one
    // line and Load can split with getline.
    out << Header().dump() << '\n';
    for (const auto& f : frames) out << FrameJson(f).dump() << '\n';
    if (!endLine.empty()) out << json{{"end", endLine}}.dump() << '\n';
    // Flushed before the check, because a write error such as a full disk may not show until the
    // buffer goes out.
    out.flush();
    if (!out) {
        error = "cannot write session " + path;
        return false;
    }
    return true;
}

std::optional<Session> Session::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read session " + path;
        return std::nullopt;
    }
    Session s;
    std::string line;
    int lineNo = 0;
    // Parsing, `at` and `get` throw on malformed, missing or mistyped values; the one catch below
    // covers these and the explicit checks. `lineNo` is still 0 if the file is empty.
    try {
        if (!std::getline(in, line)) throw std::invalid_argument("empty file");
        ++lineNo;
        const json h = json::parse(line);
        if (!h.is_object() || !h.contains(kMagic)) throw std::invalid_argument("not a liftoff session");
        if (h.at(kMagic).get<int>() != kVersion)
            throw std::invalid_argument("session version " + h.at(kMagic).dump() + " is not supported");
        s.seed = h.at("seed").get<std::uint64_t>();
        s.window = h.at("window").get<bool>();
        s.options = h.at("options");
        if (!s.options.is_object()) throw std::invalid_argument("options are not an object");
        s.startTicks = h.at("startTicks").get<std::int64_t>();
        s.uptime = h.at("uptime").get<double>();
        for (const auto& p : h.at("prefs")) s.prefs.push_back(PrefFrom(p));
        for (const auto& [name, text] : h.at("files").items()) s.files[name] = TextFrom(text);
        // A name must be a single file name, not a path: "a/b" and ".." are refused.
        for (const auto& [name, text] : s.files)
            if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
                throw std::invalid_argument("bad settings file name '" + name + "'");
        if (h.contains("remoteFile")) {
            s.remoteFileName = TextFrom(h.at("remoteFileName"));
            s.remoteFile = TextFrom(h.at("remoteFile"));
        }
        for (const auto& a : h.at("startAnswers")) s.startAnswers.push_back(AnswerFrom(a));
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty()) continue;
            const json j = json::parse(line);
            if (j.contains("end")) {
                s.endLine = j.at("end").get<std::string>();
                // These two texts are the accepted endings; a new one must be added here before a
                // session with it can load.
                if (s.endLine != "quit on SIGTERM" && s.endLine != "quit on SIGINT")
                    throw std::invalid_argument("unknown end '" + s.endLine + "'");
                continue;
            }
            SessionFrame f;
            f.dt = j.at("dt").get<double>();
            if (!std::isfinite(f.dt) || f.dt < 0) throw std::invalid_argument("bad time step");
            if (j.contains("screen")) {
                f.screen = {j.at("screen").at(0).get<float>(), j.at("screen").at(1).get<float>()};
                // Written as a negated range, so a NaN, which fails each comparison, would be
                // refused too.
                if (!(f.screen.x >= 1 && f.screen.y >= 1 && f.screen.x <= 65536 && f.screen.y <= 65536))
                    throw std::invalid_argument("bad screen size");
            }
            if (j.contains("in"))
                for (const auto& e : j.at("in")) {
                    engine::InputEvent ie;
                    const int type = e.at(0).get<int>();
                    // Checked before the cast, with Quit as the highest accepted value. The file
                    // holds the enumerator's number, so reordering the types would change what
                    // recorded events mean.
                    if (type < 0 || type > static_cast<int>(engine::InputEvent::Type::Quit))
                        throw std::invalid_argument("unknown input event type");
                    ie.type = static_cast<engine::InputEvent::Type>(type);
                    ie.position = {e.at(1).get<float>(), e.at(2).get<float>()};
                    ie.value = e.at(3).get<float>();
                    ie.code = e.at(4).get<std::int32_t>();
                    f.input.push_back(ie);
                }
            if (j.contains("script"))
                for (const auto& e : j.at("script")) f.script.push_back(ScriptFrom(e));
            if (j.contains("answers"))
                for (const auto& a : j.at("answers")) f.answers.push_back(AnswerFrom(a));
            s.frames.push_back(std::move(f));
        }
    } catch (const std::exception& e) {
        error = "session " + path + " line " + std::to_string(lineNo) + ": " + e.what();
        return std::nullopt;
    }
    return s;
}

}  // namespace liftoff
