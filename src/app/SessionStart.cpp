/*
 * Takes the start state of a game into a Session and puts it back for a replay. Capture reads the
 * options, the preference store and the files on disk. On the replay side, ApplyOptions comes
 * first, because it settles the profile directory and checks that no profile.db is there yet.
 * Restore then fills the store and the settings files, and StartRemoteSettings feeds the remote
 * settings from the recording. Capture and Restore describe a failure in `error`, while
 * ApplyOptions returns its message.
 */
#include "app/SessionStart.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/RemoteSettings.h"
#include "services/CoreConfig.h"

namespace liftoff {
namespace {
namespace fs = std::filesystem;

bool IsHttp(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// An empty file gives an empty string and not nullopt, so a caller can tell it from a missing one.
// Directories and files that cannot be opened count as missing. Binary mode keeps the bytes as
// they are on disk.
std::optional<std::string> ReadText(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The settings files of the desktop build that a session starts from.
const std::string kSettingsFiles[] = {std::string(CoreConfig::kFileName)};
}  // namespace

std::optional<Session> SessionStart::Capture(const Options& o, std::uint64_t seed, std::int64_t startTicks,
                                             double uptime, engine::SqlitePreferenceStore& store,
                                             const std::string& configDir, std::string& error) {
    Session s;
    s.seed = seed;
    s.window = !o.headless;
    s.options = {{"dev", o.dev},           {"demo", o.demo},
                 {"autoplay", o.autoplay}, {"runs", o.runs},
                 {"consent", o.consent},   {"ads", o.ads},
                 {"width", o.width},       {"height", o.height},
                 {"fps", o.fps},           {"remoteSettings", o.remoteSettings}};
    s.startTicks = startTicks;
    s.uptime = uptime;
    // A store that cannot be read ends the capture, whereas a missing settings file is just left
    // out of the map, so Restore does not create it.
    if (!store.ReadAll(s.prefs, error)) return std::nullopt;
    for (const std::string& name : kSettingsFiles)
        if (auto text = ReadText(fs::path(configDir) / name)) s.files[name] = *text;
    // A web address has no local file to copy. For other sources an empty option means the default
    // file in configDir. If nothing can be read there, remoteFile stays unset, and
    // StartRemoteSettings then goes by the source instead.
    if (!IsHttp(o.remoteSettings)) {
        const std::string path = o.remoteSettings.empty()
                                     ? configDir + "/" + std::string(engine::RemoteSettings::kDefaultFileName)
                                     : o.remoteSettings;
        if (auto text = ReadText(path)) {
            s.remoteFileName = path;
            s.remoteFile = *text;
        }
    }
    return s;
}

std::optional<std::string> SessionStart::ApplyOptions(const Session& s, Options& o, std::string& tempDir) {
    const nlohmann::json& j = s.options;
    // A missing key takes the default given here, but a key of the wrong type makes the JSON
    // library throw, which becomes the error message. Options assigned before the throw stay
    // changed, so `o` is not to be used after an error.
    try {
        o.dev = j.value("dev", false);
        o.demo = j.value("demo", false);
        o.autoplay = j.value("autoplay", false);
        o.runs = j.value("runs", 0);
        o.consent = j.value("consent", std::string());
        // TextFrom also takes the base64 form in which a session keeps text that is not UTF-8; a
        // plain value() as a string would throw on it.
        o.ads = j.contains("ads") ? Session::TextFrom(j.at("ads")) : std::string();
        o.width = j.value("width", 540);
        o.height = j.value("height", 960);
        o.fps = j.value("fps", 60);
        o.remoteSettings =
            j.contains("remoteSettings") ? Session::TextFrom(j.at("remoteSettings")) : std::string();
    } catch (const std::exception& e) {
        return "session " + o.replayFile + ": bad options: " + e.what();
    }
    o.seed = s.seed;
    o.headless = true;
    o.recordFile.clear();
    o.scriptFile.clear();  // the session's frames are the input
    if (o.profileDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "liftoff-replay-XXXXXX").string();
        // mkdtemp creates the directory and replaces the XXXXXX in place, so `pattern` holds the
        // real path afterwards. tempDir is set in this branch alone, which lets the caller tell a
        // directory made here from one the user named.
        if (!mkdtemp(pattern.data())) return "cannot make a temporary profile directory for the replay";
        tempDir = pattern;
        o.profileDir = pattern;
    } else {
        std::error_code ec;
        if (fs::exists(fs::path(o.profileDir) / "profile.db", ec))
            return "--profile-dir " + o.profileDir +
                   " already holds a profile; a replay needs a new directory";
    }
    return std::nullopt;
}

bool SessionStart::Restore(const Session& s, engine::PreferenceStore& store, const std::string& configDir,
                           std::string& error) {
    store.BeginAtomic();
    // Each entry goes back through the setter of its recorded type, all of them between
    // BeginAtomic and CommitAtomic.
    for (const auto& e : s.prefs) {
        switch (e.type) {
            case engine::PreferenceEntry::Type::Int:
                store.SetInt(e.key, static_cast<int>(e.intValue));
                break;
            case engine::PreferenceEntry::Type::Float:
                store.SetFloat(e.key, static_cast<float>(e.floatValue));
                break;
            case engine::PreferenceEntry::Type::String:
                store.SetString(e.key, e.text);
                break;
        }
    }
    store.CommitAtomic();
    store.Flush();
    for (const auto& [name, text] : s.files) {
        std::ofstream out(fs::path(configDir) / name, std::ios::binary | std::ios::trunc);
        out << text;
        // A stream that failed to open stays failed through the write, so this one test covers
        // that too. The first failure stops the loop, with the store already committed and earlier
        // files already written.
        if (!out) {
            error = "cannot write " + (fs::path(configDir) / name).string();
            return false;
        }
    }
    return true;
}

void SessionStart::StartRemoteSettings(const Session& s, const std::string& source,
                                       const std::string& configDir) {
    engine::RemoteSettings& rs = engine::RemoteSettings::Instance();
    // The order of the branches matters: a recorded file wins over the source, and only a source
    // that is no web address reaches the ordinary Start.
    if (s.remoteFile)
        rs.StartFromText(s.remoteFileName, *s.remoteFile);
    else if (IsHttp(source))
        rs.StartWithoutFetch(source);
    else
        rs.Start(source, configDir);
    // Answers that the recorded session waited for before its first frame.
    for (const auto& a : s.startAnswers) rs.QueueAnswer(a);
    // The answers have to be queued before this call, so that they are there before the first
    // frame, as they were in the recording.
    if (!s.startAnswers.empty()) rs.Pump();
}

}  // namespace liftoff
