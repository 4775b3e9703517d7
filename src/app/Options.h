#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"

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
    std::string deviceTime;                       // YYYY-MM-DDTHH:MM:SS
    std::optional<engine::DateTime> deviceStart;  // deviceTime, read
    std::optional<double> uptime;
    std::string scriptFile;
    std::string traceFile;
    bool stats = false;        // per-phase cost of the frames, printed at the end
    bool listWidgets = false;  // print the clickable widgets after `screenshotAfter` seconds, headless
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
    std::string lang;  // a language code that replaces the device's language ("" = the device's)
    // Balance simulator.
    int simulate = 0;          // profiles to play; 0 = no simulation
    std::string outDir = ".";  // where its files go
    std::string resultsFile;   // one CSV line per finished run
    // Sessions.
    std::string recordFile;  // --record: the session from its start, to replay it
    std::string replayFile;  // --replay: play a recorded session headless

    // Returns an error message for a wrong flag or value, or nothing. Every value is checked
    // here, so nothing is created or written before a wrong command line is refused.
    static std::optional<std::string> Parse(int argc, char** argv, Options& out);
    static std::string HelpText();
};

}  // namespace liftoff
