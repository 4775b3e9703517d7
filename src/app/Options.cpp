/*
 * Turns the command line into an Options value and holds the help text. Parse goes through the
 * arguments once, from left to right, and small helpers fetch and check the value of an option
 * before it is stored. The first error ends the walk and is returned as a message, while fields
 * set before it keep their new values. When an option is repeated the later one wins, and
 * --windowed undoes an earlier --fullscreen. Each option is judged alone: no combination is
 * checked here, and --help only sets a flag, so a mistake after it is still reported.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/services/AdMediation.h"

#include "ui/Localization.h"

namespace liftoff {
namespace {
// The one number reader of the command line: the whole text in plain decimal, nothing around
// it ("0x1", " 1", "1 ", "+1" and "1e400" are all refused), finite.
template <typename T>
bool ParseNumber(const std::string& s, T& v) {
    if (s.empty()) return false;
    // from_chars ignores the locale and stops at the first character it can't use, so success
    // alone is not enough: "60fps" reads as 60 and stops at the "f". Comparing the end pointer
    // with the end of the text refuses such input. A number too large for the type comes back as
    // an error code.
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    // from_chars also reads "inf" and "nan" into a floating-point type. They must be refused here,
    // because a NaN would slip through the range check in doubleValue, where comparing it with the
    // lower bound gives false.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    return true;
}
}  // namespace

std::string Options::HelpText() {
    // This is a raw string, printed with its line breaks and spaces as they stand. The defaults
    // and option names in it are typed by hand, so a change to an option has to be made here as
    // well.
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
  --stats                    at the end, print CPU time and heap allocations per frame of
                             the menu, ride, flight and landing, and the start-up time
  --list-widgets             run headless for --after S seconds (with the other options, e.g.
                             --script), print the path of every widget a tap could press at
                             that moment, one per line, and exit; `click <path>` takes them;
                             with the workshop open, each board cell follows with its X,Y
                             point for `drag`

Window:
  --width N, --height N      window size (default 540x960, portrait)
  --fullscreen, --windowed   start fullscreen or in a window (default windowed)
  --fps-cap N                frame cap (default 60)
  --screenshot FILE          render, save FILE as PNG and exit (see --after)
  --after S                  simulated seconds before the screenshot or the widget list
                             (default 1)

Game:
  --autoplay                 the rider plays itself, run after run
  --runs N                   quit after N game overs
  --remote-settings FILE|URL remote tuning values (JSON object of key -> value)
  --consent yes|no|ask       answer to the consent question
  --ads SPEC                 rewarded-video stand-in: test, or fill=0.9,load=1.5,fail=0.1
  --lang CODE                play in this language (EN, RU, UA, DE, FR, ES, PT, IT, PL, TR, ...)
                             instead of the one of LANGUAGE, LC_ALL, LC_MESSAGES or LANG

Balance simulator:
  --simulate N               play N fresh profiles with the autoplay bot, on every core, for
                             --runs runs each (default 10), with --remote-settings applied;
                             profile i uses the seed --seed + i; writes simulation.csv and
                             simulation.html into --out
  --out DIR                  where the simulator writes its files (default: the current one)
  --results FILE             append one CSV line per finished run (run, distance, score,
                             record, coins, diamonds, upgrade levels, game time)

Sessions:
  --record FILE              write the session (start state, every frame's time step and
                             input, outside answers) to FILE, to replay it; in the window F9
                             also saves the session so far in the state directory
  --replay FILE              play a recorded session again, headless, frame for frame (into
                             --profile-dir, or a temporary one); --trace writes its trace

Script actions: down, up, tap, click <path>, pause, resume, quit, clock <seconds>, reboot,
ad-close, ad-watch, back (what Esc does); down X Y, move X Y, up X Y (pixels of the 540x960
screen, origin top-left); drag FROM TO (each a widget or object path, or X,Y); key
space|enter|escape down|up, pad a|b|start down|up.

Keys in the window: Esc = back (closes the topmost window or panel; on the main menu it asks
whether to quit; during a run it pauses), F11 or Alt+Enter = fullscreen, F12 = screenshot
(numbered PNG files in $XDG_STATE_HOME/liftoff/screenshots, or DIR/screenshots with
--profile-dir DIR). The first windowed start asks for consent to personalised ads and
analytics; the answer is kept (--consent answers it for you).
)";
}

std::optional<std::string> Options::Parse(int argc, char** argv, Options& o) {
    // Starts at 1 because argv[0] is the program's name. The value helper moves i on as well, so a
    // value is not read again as an option.
    for (int i = 1; i < argc; ++i) {
        // Names are compared whole, so "--fps=30" is an unknown option, and so is a stray word
        // without dashes.
        const std::string a = argv[i];
        // A missing, empty or option-like value is an error: "--profile-dir ''" must not
        // quietly mean the real profile, nor "--script --trace t" a script named "--trace".
        auto value = [&](std::string& out) -> std::optional<std::string> {
            // The bounds test comes first, so argv[i + 1] is not read past the last argument. Only
            // a double dash counts as option-like: "--trace -" gets its "-", and in "--uptime -5"
            // the "-5" is taken as the value and then refused by the range check.
            if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::strncmp(argv[i + 1], "--", 2) == 0)
                return "option " + a + " needs a value";
            // The output is written only on this path, so a missing value leaves the caller's
            // field as it was.
            out = argv[++i];
            return std::nullopt;
        };
        // Reads into a long long, which is wider than the int fields, so that "--fps 5000000000"
        // is read correctly and then fails the range check instead of being cut down to some other
        // number. The bounds are inclusive. After an error the output may already hold the refused
        // number, so callers copy it only when no error came back.
        auto intValue = [&](long long lo, long long hi, long long& out) -> std::optional<std::string> {
            std::string s;
            if (auto e = value(s)) return e;
            if (!ParseNumber(s, out) || out < lo || out > hi) return "bad value for " + a + ": " + s;
            return std::nullopt;
        };
        // Has a lower bound only, also inclusive: with a bound of 0, "0" and "0.5" pass and "-1"
        // does not. The same rule holds for the output after an error.
        auto doubleValue = [&](double lo, double& out) -> std::optional<std::string> {
            std::string s;
            if (auto e = value(s)) return e;
            if (!ParseNumber(s, out) || out < lo) return "bad value for " + a + ": " + s;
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
        else if (a == "--stats")
            o.stats = true;
        else if (a == "--list-widgets") {
            // Listing widgets implies a headless run. No option turns headless off again, so the
            // place of this one on the command line does not matter.
            o.listWidgets = true;
            o.headless = true;
        } else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--windowed")
            o.fullscreen = false;
        else if (a == "--fps") {
            // The pattern for numeric options: the condition stores the error and tests it in one
            // go, and the field is set only when there is none. The limits passed in must fit an
            // int, or the cast would change the number.
            if (!(err = intValue(1, 1000, n))) o.fps = static_cast<int>(n);
        } else if (a == "--fps-cap") {
            if (!(err = intValue(1, 1000, n))) o.fpsCap = static_cast<int>(n);
        } else if (a == "--width") {
            if (!(err = intValue(64, 16384, n))) o.width = static_cast<int>(n);
        } else if (a == "--height") {
            if (!(err = intValue(64, 16384, n))) o.height = static_cast<int>(n);
        } else if (a == "--runs") {
            // Unlike the other integer options, this one accepts 0.
            if (!(err = intValue(0, 1000000000, n))) o.runs = static_cast<int>(n);
        } else if (a == "--seed") {
            std::string s;
            // Seeds use the full unsigned 64-bit range, so they bypass intValue, whose signed type
            // would refuse anything above 9223372036854775807. A negative seed is refused too,
            // since from_chars takes a minus sign only for signed types.
            std::uint64_t v = 0;
            if (!(err = value(s))) {
                if (!ParseNumber(s, v))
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
        else if (a == "--device-time") {
            // Both forms are kept, the text and the parsed time. A text that does not parse leaves
            // deviceStart empty, which is what the error test looks at.
            if (!(err = value(o.deviceTime))) {
                o.deviceStart = engine::DateTime::ParseIso(o.deviceTime);
                if (!o.deviceStart)
                    err = "bad value for --device-time: " + o.deviceTime + " (YYYY-MM-DDTHH:MM:SS)";
            }
        } else if (a == "--script")
            err = value(o.scriptFile);
        else if (a == "--trace")
            err = value(o.traceFile);
        else if (a == "--screenshot")
            err = value(o.screenshotFile);
        else if (a == "--remote-settings")
            err = value(o.remoteSettings);
        else if (a == "--ads") {
            // The settings parsed here are thrown away: parsing serves to report a bad text at
            // once, with the parser's reason in the message. What Options keeps is the text
            // itself.
            engine::AdMediation::Settings ads;
            std::string why;
            if (!(err = value(o.ads)) && !engine::AdMediation::ParseSettings(o.ads, ads, why))
                err = "bad value for --ads: " + o.ads + " (" + why + ")";
        } else if (a == "--lang") {
            // The language is looked up only when a value was read, so a missing value keeps its
            // own message instead of being reported as a bad code.
            if (!(err = value(o.lang)) &&
                Localization::LanguageOfCode(o.lang) == engine::SystemLanguage::Unknown)
                err = "bad value for --lang: " + o.lang + " (a language code such as EN, RU or DE)";
        } else if (a == "--simulate") {
            // At least one profile is required, so "--simulate 0" is an error.
            if (!(err = intValue(1, 100000, n))) o.simulate = static_cast<int>(n);
        } else if (a == "--out")
            err = value(o.outDir);
        else if (a == "--results")
            err = value(o.resultsFile);
        else if (a == "--record")
            err = value(o.recordFile);
        else if (a == "--replay")
            err = value(o.replayFile);
        else if (a == "--consent") {
            // The match is exact and case matters: "Yes" is refused.
            if (!(err = value(o.consent)) && o.consent != "yes" && o.consent != "no" && o.consent != "ask")
                err = "bad value for --consent: " + o.consent + " (yes, no or ask)";
        } else
            err = "unknown option: " + a;
        // Every branch leaves its error in err, so this one test covers them all. Arguments after
        // the first bad one are not looked at.
        if (err) return err;
    }
    // No value means success, which includes a command line without options.
    return std::nullopt;
}

}  // namespace liftoff
