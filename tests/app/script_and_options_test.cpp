// Parsing of headless scripts and of the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

using liftoff::Options;
using liftoff::Script;
using liftoff::ScriptEvent;

// Both parsers run in this process and signal failure in opposite ways. Script::Parse and
// Script::Load return a script or nothing and put the message in err, while Options::Parse,
// reached through ParseArgs, returns the message itself or nothing and fills the Options passed
// in. A script text becomes a list of events in time order, each with the number of its source
// line. Script errors are compared in full because they carry that number; for bad options only
// the presence of an error counts.
TEST(Script, ParsesEveryActionSortedByTime) {
    std::string err;
    // The 2.5 line comes first and the 0 line sixth, so file order cannot pass for time order.
    // Comments, a blank line, leading spaces and a CRLF ending must all be skipped or trimmed
    // without upsetting the line count.
    const auto s = Script::Parse(
        "# a comment line\n"
        "2.5 click Canvas/Shop/Buy   # trailing comment\n"
        "\n"
        "   1 down\r\n"
        "1 up\n"
        "0 tap\n"
        "3 clock -3600.5\n"
        "3 pause\n"
        "3.25 resume\n"
        "4 reboot\n"
        "4 ad-watch\n"
        "4 ad-close\n"
        "5 quit\n",
        err);
    ASSERT_TRUE(s.has_value()) << err;
    using A = ScriptEvent::Action;
    struct Want {
        double time;
        A action;
        int line;
    };
    const std::vector<Want> want{{0, A::Tap, 6},       {1, A::Down, 4},    {1, A::Up, 5},
                                 {2.5, A::Click, 2},   {3, A::Clock, 7},   {3, A::Pause, 8},
                                 {3.25, A::Resume, 9}, {4, A::Reboot, 10}, {4, A::AdWatch, 11},
                                 {4, A::AdClose, 12},  {5, A::Quit, 13}};
    // A fatal check, since the loop and the lookups below index the events by position.
    ASSERT_EQ(s->events().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const ScriptEvent& e = s->events()[i];
        EXPECT_DOUBLE_EQ(e.time, want[i].time) << i;
        EXPECT_EQ(e.action, want[i].action) << i;
        EXPECT_EQ(e.line, want[i].line) << "same-time events keep the file order";
    }
    EXPECT_EQ(s->events()[3].argument, "Canvas/Shop/Buy");
    // Event 4 is the clock line at time 3. Its argument is also turned into a number, and a
    // negative shift with a fraction is valid.
    EXPECT_DOUBLE_EQ(s->events()[4].number, -3600.5);
    EXPECT_STREQ(Script::ActionName(A::AdWatch), "ad-watch");

    // A script with nothing to do is valid: the result holds a script with zero events, which is
    // different from the empty optional of a failed parse.
    EXPECT_TRUE(Script::Parse("", err).has_value());
    EXPECT_TRUE(Script::Parse("# nothing\n\n", err)->events().empty());
}

// Down, move and up take a point as two words, X Y. Each end of a drag is one word, either X,Y or
// an object path, in any mix.
TEST(Script, PointerActionsTakePointsAndPaths) {
    std::string err;
    const auto s = Script::Parse(
        "1 down 100 850.5\n"
        "1.1 move 120 800\n"
        "1.2 up 140 700\n"
        "2 drag CameraRig/Workshop/Board/Cell0 270,300\n"
        "3 drag 10,20 Canvas/MainMenu/Merge/Buy\n"
        "4 down\n",
        err);
    ASSERT_TRUE(s.has_value()) << err;
    using A = ScriptEvent::Action;
    const auto& e = s->events();
    // Guards the fixed indices 0 to 5 used below.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].action, A::Down);
    EXPECT_TRUE(e[0].hasPoint);
    // Exact comparison works here because 850.5 has an exact float value.
    EXPECT_EQ(e[0].point, glm::vec2(100, 850.5f));
    EXPECT_EQ(e[1].action, A::Move);
    EXPECT_EQ(e[1].point, glm::vec2(120, 800));
    EXPECT_EQ(e[2].action, A::Up);
    EXPECT_EQ(e[2].point, glm::vec2(140, 700));
    EXPECT_EQ(e[3].action, A::Drag);
    // Both ends of a drag stay as text, the start in argument and the end in target, even when
    // they are points. The parser still checks them: 10,x and 600,10 are refused in the next test.
    EXPECT_EQ(e[3].argument, "CameraRig/Workshop/Board/Cell0");
    EXPECT_EQ(e[3].target, "270,300");
    EXPECT_EQ(e[4].argument, "10,20");
    EXPECT_EQ(e[4].target, "Canvas/MainMenu/Merge/Buy");
    // The flag, not the point's value, tells a bare down from one at given coordinates, so code
    // must test hasPoint before it reads point.
    EXPECT_FALSE(e[5].hasPoint) << "a plain down stays the centre press";
    EXPECT_STREQ(Script::ActionName(A::Drag), "drag");
}

TEST(Script, RejectsMalformedLinesByNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Some near misses get different messages. "1 down now" has a stray word, while "1 down 10"
    // has begun a point and lacks its Y. 1e999 is beyond the range of a double, and nan is refused
    // as a time although C number readers accept it.
    const Case cases[] = {
        {"0 tap\nx tap\n", "script line 2: bad time 'x'"},
        {"1e999 tap\n", "script line 1: bad time '1e999'"},
        {"nan tap\n", "script line 1: bad time 'nan'"},
        {"\n\n1 fly\n", "script line 3: unknown action 'fly'"},
        {"1 TAP\n", "script line 1: unknown action 'TAP'"},
        {"1 click\n", "script line 1: 'click' needs an argument"},
        {"1 clock\n", "script line 1: 'clock' needs an argument"},
        {"1 clock 1h\n", "script line 1: bad clock shift '1h'"},
        {"1 down now\n", "script line 1: unexpected 'now'"},
        {"1 click a b\n", "script line 1: unexpected 'b'"},
        {"0 tap\n2\n", "script line 2: missing action"},
        {"1 down 10\n", "script line 1: 'down' takes a point: X Y"},
        {"1 up 10 y\n", "script line 1: 'up' takes a point: X Y"},
        {"1 move\n", "script line 1: 'move' needs a point: X Y"},
        {"1 move 10 2000\n", "script line 1: point 10 2000 is off the 540x960 screen"},
        {"1 down -1 5\n", "script line 1: point -1 5 is off the 540x960 screen"},
        {"1 move 1 2 3\n", "script line 1: unexpected '3'"},
        {"1 drag Canvas/A\n", "script line 1: 'drag' needs a start and an end"},
        {"1 drag 10,x Canvas/B\n", "script line 1: bad point '10,x'"},
        {"1 drag Canvas/A 600,10\n", "script line 1: bad point '600,10'"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(Script::Parse(c.text, err).has_value()) << c.text;
        EXPECT_EQ(err, c.error);
    }
    std::string err;
    // Loading from a path keeps the same contract as parsing: no script, and a message in err.
    EXPECT_FALSE(Script::Load("/nonexistent/dir/script.txt", err).has_value());
    EXPECT_NE(err.find("cannot read script"), std::string::npos);
}

namespace {
// Turns a list of strings into the argc and argv of a main function. The argument list is taken by
// value because argv needs writable characters that outlive the call to Parse. An empty result
// means success.
std::optional<std::string> ParseArgs(std::vector<std::string> args, Options& o) {
    // The program name must go in before the pointers are taken, since inserting can move the
    // strings and leave pointers dangling.
    args.insert(args.begin(), "liftoff");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The array has no null pointer at its end, so the parser has to stop at the count.
    return Options::Parse(static_cast<int>(argv.size()), argv.data(), o);
}
}  // namespace

TEST(Options, ReadsEveryValue) {
    Options o;
    const auto err = ParseArgs({"--headless",
                                "--fps",
                                "30",
                                "--max-seconds",
                                "12.5",
                                "--seed",
                                "18446744073709551615",
                                "--profile-dir",
                                "/tmp/p",
                                "--device-time",
                                "2024-02-29T10:00:00",
                                "--uptime",
                                "42",
                                "--script",
                                "s.txt",
                                "--trace",
                                "-",
                                "--width",
                                "720",
                                "--height",
                                "1280",
                                "--fullscreen",
                                "--fps-cap",
                                "144",
                                "--screenshot",
                                "a.png",
                                "--after",
                                "2",
                                "--autoplay",
                                "--runs",
                                "5",
                                "--remote-settings",
                                "r.json",
                                "--consent",
                                "no",
                                "--ads",
                                "fill=0.9",
                                "--lang",
                                "ua",
                                "--dev",
                                "--demo"},
                               o);
    // The message is read only when the check fails, and then err holds a value.
    ASSERT_FALSE(err.has_value()) << *err;
    EXPECT_TRUE(o.headless && o.fullscreen && o.autoplay && o.dev && o.demo);
    EXPECT_EQ(o.fps, 30);
    EXPECT_DOUBLE_EQ(o.maxSeconds, 12.5);
    // This is 2^64 - 1, the largest unsigned 64-bit number. One more is refused in the test below.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.profileDir, "/tmp/p");
    EXPECT_EQ(o.deviceTime, "2024-02-29T10:00:00");
    // The date is kept as text and also parsed. 29 February exists in 2024; 30 February is among
    // the bad values.
    EXPECT_EQ(o.deviceStart, engine::DateTime(2024, 2, 29, 10, 0, 0));
    EXPECT_EQ(o.uptime, 42.0);
    EXPECT_EQ(o.scriptFile, "s.txt");
    // A single dash is a valid value for this option, while a word such as --headless after
    // --trace counts as a missing value.
    EXPECT_EQ(o.traceFile, "-");
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.fpsCap, 144);
    EXPECT_EQ(o.screenshotFile, "a.png");
    EXPECT_DOUBLE_EQ(o.screenshotAfter, 2);
    EXPECT_EQ(o.runs, 5);
    EXPECT_EQ(o.remoteSettings, "r.json");
    EXPECT_EQ(o.consent, "no");
    EXPECT_EQ(o.ads, "fill=0.9");
    EXPECT_EQ(o.lang, "ua");

    // A fresh object shows the defaults of what these two flags leave alone: no seed, 60 frames
    // per second and a 540 by 960 window.
    Options d;
    ASSERT_FALSE(ParseArgs({"--fullscreen", "--windowed"}, d).has_value());
    EXPECT_FALSE(d.fullscreen) << "the last of the pair wins";
    EXPECT_FALSE(d.seed.has_value());
    EXPECT_EQ(d.fps, 60);
    EXPECT_EQ(d.width, 540);
    EXPECT_EQ(d.height, 960);
}

TEST(Options, RejectsBadValues) {
    // Limits are probed just outside: 0 and 1001 for --fps, and 2^64 for --seed. A flag at the end
    // of the list has no value, which differs from an empty value, but both are errors.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"-x"},
        {"--fps", "0"},
        {"--fps", "1001"},
        {"--fps", "2.5"},
        {"--width", "10"},
        {"--runs", "-1"},
        {"--seed", "18446744073709551616"},
        {"--seed", "0x10"},
        {"--max-seconds", "inf"},
        {"--after", "-0.5"},
        {"--uptime", ""},
        {"--trace"},
        {"--trace", "--headless"},
        {"--consent", "YES"},
        {"--profile-dir", ""},
        // One number reader: plain decimals with nothing around them, for every option.
        {"--fps", " 60"},
        {"--fps", "60 "},
        {"--max-seconds", "0x1"},
        {"--max-seconds", " 1"},
        {"--uptime", "+1"},
        {"--seed", " 1"},
        {"--after", "1e999"},
        {"--width", "0x200"},
        // Values of their own kind are checked here too, before anything is opened.
        {"--ads", "bogus"},
        {"--ads", "fill=1.5"},
        {"--device-time", "tomorrow"},
        {"--device-time", "2024-02-30T00:00:00"},
        {"--lang", "xx"},
        {"--lang"},
    };
    for (const auto& args : bad) {
        // Each case gets its own Options, so nothing set by one argument list can affect the next.
        Options o;
        EXPECT_TRUE(ParseArgs(args, o).has_value()) << args[0] << (args.size() > 1 ? " " + args[1] : "");
    }
    const std::string help = Options::HelpText();
    for (const char* flag : {"--help",
                             "--version",
                             "--headless",
                             "--profile-dir",
                             "--seed",
                             "--fps",
                             "--max-seconds",
                             "--script",
                             "--trace",
                             "--device-time",
                             "--uptime",
                             "--width",
                             "--fullscreen",
                             "--fps-cap",
                             "--screenshot",
                             "--after",
                             "--autoplay",
                             "--runs",
                             "--remote-settings",
                             "--consent",
                             "--ads",
                             "--dev",
                             "--demo",
                             "--lang"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag << " is missing from the help";
}
