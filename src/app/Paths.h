#pragma once
#include <string>

namespace liftoff {

// Where liftoff keeps its files: the profile under $XDG_DATA_HOME/liftoff, desktop settings
// under $XDG_CONFIG_HOME/liftoff, logs and analytics under $XDG_STATE_HOME/liftoff.
// --profile-dir puts all three in one directory.
struct Paths {
    std::string data;
    std::string config;
    std::string state;

    static Paths Resolve(const std::string& profileDirOverride);
    // Creates the three directories; returns an error message on failure.
    std::string Create() const;
};

}  // namespace liftoff
