#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace liftoff {
namespace {
bool ParseInt(const std::string& s, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}
bool ParseDouble(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(v);
}
}  // namespace

std::string Options::HelpText() {
    return R"(liftoff — ride, jump, fly, land.

Usage: liftoff [options]

General:
  --help                     show this text and exit
  --version                  print the version and exit
  --headless                 run without a window or sound card (simulated frames)
  --profile-dir DIR          keep the profile, settings, logs and analytics in DIR
  --seed N                   seed every random generator (default: time-based); with
                             --headless the device clock then starts at 2026-01-01T12:00:00
                             with an uptime of one hour, unless --device-time/--uptime say else
  --dev                      development build (debug console, test balances)
  --demo                     show the platform demo scene

Headless driver:
  --fps N                    simulated frames per second (default 60)
  --max-seconds S            stop after S simulated seconds (default 600)
  --script FILE              timed input: "<seconds> <action> [argument]" per line
  --trace FILE               write one JSON object per line of what happened ("-" = stdout)
  --device-time YYYY-MM-DDTHH:MM:SS   set the device clock at start
  --uptime SECONDS           set the device uptime at start

Window:
  --width N, --height N      window size (default 540x960, portrait)
  --fullscreen, --windowed   start fullscreen or in a window (default windowed)
  --fps-cap N                frame cap (default 60)
  --screenshot FILE          render, save FILE as PNG and exit (see --after)
  --after S                  simulated seconds before the screenshot (default 1)

Game:
  --autoplay                 the rider plays itself, run after run
  --runs N                   quit after N game overs
  --remote-settings FILE|URL remote tuning values (JSON object of key -> value)
  --consent yes|no|ask       answer to the consent question
  --ads SPEC                 rewarded-video stand-in: test, or fill=0.9,load=1.5,fail=0.1

Sessions:
  --record FILE              write the session (start state, every frame's time step and
                             input, outside answers) to FILE, to replay it; in the window F9
                             also saves the session so far in the state directory
  --replay FILE              play a recorded session again, headless, frame for frame (into
                             --profile-dir, or a temporary one); --trace writes its trace

Script actions: down, up, tap, click <path>, pause, resume, quit, clock <seconds>, reboot,
ad-close, ad-watch, key space|enter|escape down|up, pad a|b|start down|up.
)";
}

std::optional<std::string> Options::Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A missing, empty or option-like value is an error: "--profile-dir ''" must not
        // quietly mean the real profile, nor "--script --trace t" a script named "--trace".
        auto value = [&](std::string& out) -> std::optional<std::string> {
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::strncmp(argv[i + 1], "--", 2) == 0)
                return "option " + a + " needs a value";
            out = argv[++i];
            return std::nullopt;
        };
        auto intValue = [&](long long lo, long long hi, long long& out) -> std::optional<std::string> {
            std::string s;
            if (auto e = value(s)) return e;
            if (!ParseInt(s, out) || out < lo || out > hi) return "bad value for " + a + ": " + s;
            return std::nullopt;
        };
        auto doubleValue = [&](double lo, double& out) -> std::optional<std::string> {
            std::string s;
            if (auto e = value(s)) return e;
            if (!ParseDouble(s, out) || out < lo) return "bad value for " + a + ": " + s;
            return std::nullopt;
        };
        long long n = 0;
        double d = 0;
        std::optional<std::string> err;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--dev")
            o.dev = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--windowed")
            o.fullscreen = false;
        else if (a == "--fps") {
            if (!(err = intValue(1, 1000, n))) o.fps = static_cast<int>(n);
        } else if (a == "--fps-cap") {
            if (!(err = intValue(1, 1000, n))) o.fpsCap = static_cast<int>(n);
        } else if (a == "--width") {
            if (!(err = intValue(64, 16384, n))) o.width = static_cast<int>(n);
        } else if (a == "--height") {
            if (!(err = intValue(64, 16384, n))) o.height = static_cast<int>(n);
        } else if (a == "--runs") {
            if (!(err = intValue(0, 1000000000, n))) o.runs = static_cast<int>(n);
        } else if (a == "--seed") {
            std::string s;
            if (!(err = value(s))) {
                unsigned long long v = 0;
                auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
                if (ec != std::errc() || p != s.data() + s.size())
                    err = "bad value for --seed: " + s;
                else
                    o.seed = v;
            }
        } else if (a == "--max-seconds") {
            if (!(err = doubleValue(0, d))) o.maxSeconds = d;
        } else if (a == "--after") {
            if (!(err = doubleValue(0, d))) o.screenshotAfter = d;
        } else if (a == "--uptime") {
            if (!(err = doubleValue(0, d))) o.uptime = d;
        } else if (a == "--profile-dir")
            err = value(o.profileDir);
        else if (a == "--device-time")
            err = value(o.deviceTime);
        else if (a == "--script")
            err = value(o.scriptFile);
        else if (a == "--trace")
            err = value(o.traceFile);
        else if (a == "--screenshot")
            err = value(o.screenshotFile);
        else if (a == "--remote-settings")
            err = value(o.remoteSettings);
        else if (a == "--ads")
            err = value(o.ads);
        else if (a == "--record")
            err = value(o.recordFile);
        else if (a == "--replay")
            err = value(o.replayFile);
        else if (a == "--consent") {
            if (!(err = value(o.consent)) && o.consent != "yes" && o.consent != "no" && o.consent != "ask")
                err = "bad value for --consent: " + o.consent + " (yes, no or ask)";
        } else
            err = "unknown option: " + a;
        if (err) return err;
    }
    return std::nullopt;
}

}  // namespace liftoff
