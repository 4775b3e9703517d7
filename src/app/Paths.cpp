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
    if (!overrideDir.empty()) return {overrideDir, overrideDir, overrideDir};
    return {XdgDir("XDG_DATA_HOME", ".local/share"), XdgDir("XDG_CONFIG_HOME", ".config"),
            XdgDir("XDG_STATE_HOME", ".local/state")};
}

std::string Paths::Create() const {
    for (const auto& d : {data, config, state}) {
        std::error_code ec;
        std::filesystem::create_directories(d, ec);
        if (ec) return "cannot create " + d + ": " + ec.message();
    }
    return {};
}

}  // namespace liftoff
