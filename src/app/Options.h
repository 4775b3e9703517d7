#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace liftoff {

// Command-line options of the liftoff binary.
struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool demo = false;
    bool dev = false;
    // Headless driver.
    int fps = 60;
    double maxSeconds = 600;
    std::optional<std::uint64_t> seed;
    std::string profileDir;
    std::string deviceTime;  // YYYY-MM-DDTHH:MM:SS
    std::optional<double> uptime;
    std::string scriptFile;
    std::string traceFile;
    // Window.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    int fpsCap = 60;
    std::string screenshotFile;
    double screenshotAfter = 1.0;
    // Game.
    bool autoplay = false;
    int runs = 0;  // 0 = no limit
    std::string remoteSettings;
    std::string consent;  // yes | no | ask
    std::string ads;
    // Sessions.
    std::string recordFile;  // --record: the session from its start, to replay it
    std::string replayFile;  // --replay: play a recorded session headless

    // Returns an error message for a wrong flag or value, or nothing.
    static std::optional<std::string> Parse(int argc, char** argv, Options& out);
    static std::string HelpText();
};

}  // namespace liftoff
