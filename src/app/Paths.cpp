#include "app/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace liftoff {
namespace {
std::string XdgDir(const char* var, const char* fallbackUnderHome) {
    const char* v = std::getenv(var);
    if (v && *v && v[0] == '/') return std::string(v) + "/liftoff";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + fallbackUnderHome + "/liftoff";
}
}  // namespace

Paths Paths::Resolve(const std::string& overrideDir) {
    const std::string cache = XdgDir("XDG_CACHE_HOME", ".cache");
    if (!overrideDir.empty()) return {overrideDir, overrideDir, overrideDir, true, cache};
    return {XdgDir("XDG_DATA_HOME", ".local/share"), XdgDir("XDG_CONFIG_HOME", ".config"),
            XdgDir("XDG_STATE_HOME", ".local/state"), false, cache};
}

std::string Paths::Create() const {
    namespace fs = std::filesystem;
    for (const auto& d : {data, config, state}) {
        std::error_code ec;
        const bool made = fs::create_directories(d, ec);
        if (ec) return "cannot create " + d + ": " + ec.message();
        // The profile is the player's own. A directory made here already is (the binary runs
        // with umask 077); our own XDG directory left open by an older build is closed too.
        // A --profile-dir that existed before is the player's to set.
        if (!made && !overridden) fs::permissions(d, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    return {};
}

}  // namespace liftoff
