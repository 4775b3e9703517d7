#pragma once
#include <string>

namespace liftoff {

// Where liftoff keeps its files: the profile under $XDG_DATA_HOME/liftoff, desktop settings
// under $XDG_CONFIG_HOME/liftoff, logs and analytics under $XDG_STATE_HOME/liftoff.
// --profile-dir puts all three in one directory. What the game can make again (the synthesised
// sounds) goes under $XDG_CACHE_HOME/liftoff, with or without --profile-dir: it is the
// machine's, not the player's, and every profile shares it.
struct Paths {
    std::string data;
    std::string config;
    std::string state;
    bool overridden = false;  // all three are the --profile-dir
    std::string cache;

    static Paths Resolve(const std::string& profileDirOverride);
    // Creates the three directories (owner only) and closes our own XDG directories left open
    // by an older build; returns an error message on failure.
    std::string Create() const;
};

}  // namespace liftoff
