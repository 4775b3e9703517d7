#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens web addresses in the system browser. Only a well-formed http or https URL is opened
// (scheme in any case, a valid host, an optional port, and nothing but URL characters: no
// spaces, controls, quotes or non-ASCII); anything else is refused with a log line. The
// address reaches the system opener (`xdg-open`) as one separate argument of a spawned
// process: no shell ever sees it.
class Browser {
public:
    // The program and its arguments, argv[0] first.
    using Opener = std::function<bool(const std::vector<std::string>& argv)>;

    // True when the address was accepted and handed to the opener.
    static bool OpenURL(std::string_view url);
    static bool IsOpenable(std::string_view url);

    // Replaces the opener (tests record the call; headless runs only log it). An empty
    // function restores the system opener.
    static void SetOpener(Opener opener);
    // An opener that opens nothing and logs the address instead.
    static Opener LoggingOpener();
    // The system opener: spawns argv with posix_spawnp and reaps it in the background.
    static bool SpawnDetached(const std::vector<std::string>& argv);
    // Spawns argv (searched in PATH) and returns its process id, or -1 with a log line.
    static int Spawn(const std::vector<std::string>& argv);

private:
    static Opener& opener();
};

}  // namespace engine
