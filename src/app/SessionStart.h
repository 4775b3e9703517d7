#pragma once
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/Session.h"

namespace engine {
class PreferenceStore;
class SqlitePreferenceStore;
}  // namespace engine

namespace liftoff {

// The start state of a session: taken when a recording starts, put back when a replay starts.
class SessionStart {
public:
    // The start state of a session about to be played with these options: the seed, the game's
    // options, the device clock, a consistent copy of the profile store, the settings files and
    // the remote-settings file. Call before anything else reads or writes the store.
    static std::optional<Session> Capture(const Options& o, std::uint64_t seed, std::int64_t startTicks,
                                          double uptime, engine::SqlitePreferenceStore& store,
                                          const std::string& configDir, std::string& error);

    // A replay runs headless with the recorded options, into --profile-dir or, without one, a
    // new temporary directory (`tempDir`). A directory that already holds a profile is refused
    // rather than overwritten. An error message, or nothing.
    static std::optional<std::string> ApplyOptions(const Session& s, Options& o, std::string& tempDir);

    // Writes the recorded store and settings files into the (new, empty) profile.
    static bool Restore(const Session& s, engine::PreferenceStore& store, const std::string& configDir,
                        std::string& error);

    // Starts the remote settings as the recorded session did, without asking any server: the
    // recorded file's text, or the cache and the recorded answers.
    static void StartRemoteSettings(const Session& s, const std::string& source,
                                    const std::string& configDir);
};

}  // namespace liftoff
