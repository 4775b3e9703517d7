#pragma once
#include <cstdint>
#include <string>

namespace liftoff {

// The balance simulator (--simulate N): plays N fresh profiles with the autoplay bot, one
// child process of this binary per profile (the engine's state is per process), as many at
// once as there are cores, and gathers their runs into simulation.csv and simulation.html.
// Profile i plays with the seed `seed + i` in a temporary directory of its own, so the same
// seed gives the same files.
class Simulator {
public:
    struct Settings {
        int profiles = 1;
        int runs = 10;  // per profile
        std::uint64_t seed = 1;
        std::string outDir = ".";
        std::string remoteSettings;
        int jobs = 0;          // child processes at once; 0 = one per core
        bool progress = true;  // a progress bar on the terminal
    };

    // Returns the process exit status: 0 when every profile played all its runs.
    static int Run(const Settings& settings);
};

}  // namespace liftoff
