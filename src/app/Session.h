#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "platform/input/InputEvent.h"
#include "platform/prefs/PreferenceEntry.h"
#include "platform/services/RemoteSettings.h"

namespace liftoff {

// One frame of a recorded session: its time step (s) and what came in before it ran: the input
// events the window reported (or the replay delivers), the script actions applied, and the
// remote-settings answers that reached the game at the end of it.
struct SessionFrame {
    double dt = 0;
    glm::vec2 screen{0};  // the window's drawable size in pixels when it changed; 0 = as before
    std::vector<engine::InputEvent> input;
    std::vector<ScriptEvent> script;
    std::vector<engine::RemoteSettings::Answer> answers;
};

// Everything needed to play a session again: the seed and the game's options, the profile store
// and the settings files as they were at start, the device clock and uptime at start, then the
// frames. Stored as JSON Lines: a header object first, then one object per frame.
struct Session {
    static constexpr int kVersion = 1;

    std::uint64_t seed = 0;
    bool window = false;          // recorded in a window: the replay runs the game as it ran there
    nlohmann::json options;       // the game's options (see App): dev, demo, autoplay, runs, ...
    std::int64_t startTicks = 0;  // device local date-time at start
    double uptime = 0;            // device uptime at start, s
    std::vector<engine::PreferenceEntry> prefs;
    std::map<std::string, std::string> files;  // settings files by name, as they were at start
    // The remote-settings file read at start (--remote-settings FILE, or the one in the settings
    // directory): its path as the game named it, and its content.
    std::string remoteFileName;
    std::optional<std::string> remoteFile;
    std::vector<engine::RemoteSettings::Answer> startAnswers;  // delivered before the first frame
    std::vector<SessionFrame> frames;
    // How the session ended when that was a log line of its own (a stop signal), for the replay
    // to write the same; a last line {"end": ...} in the file.
    std::string endLine;

    // Any bytes as JSON and back: UTF-8 text as a string, other bytes as {"base64": ...}.
    static nlohmann::json TextJson(const std::string& bytes);
    static std::string TextFrom(const nlohmann::json& j);

    nlohmann::json Header() const;
    static nlohmann::json FrameJson(const SessionFrame& f);

    bool Save(const std::string& path, std::string& error) const;
    // A clear message naming the file (and line) for anything that is not a session of ours.
    static std::optional<Session> Load(const std::string& path, std::string& error);
};

}  // namespace liftoff
