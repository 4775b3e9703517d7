// Recorded sessions played again: headless at any frame rate, from a profile that was already
// played, and a real window driven by key presses under Xvfb, all give the trace the recorded
// session wrote; broken session files are refused with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "Run.h"
#include "app/Options.h"
#include "support/OneRequestServer.h"

using namespace apptest;

namespace {
Result RunIn(const TempDir& dir, std::vector<std::string> args) {
    Spawn s;
    s.args = std::move(args);
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    return Run(s);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Replays `session` into a fresh profile and returns the replay's trace.
std::string Replay(const TempDir& dir, const fs::path& session, const std::string& tag) {
    const fs::path trace = dir / ("replay-" + tag + ".jsonl");
    const Result r = RunIn(dir, {"--replay", session.string(), "--trace", trace.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFile(trace);
}

void ExpectSameTrace(const std::string& recorded, const std::string& replayed) {
    const auto a = Lines(recorded), b = Lines(replayed);
    ASSERT_GT(a.size(), 50u);
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_EQ(a.size(), b.size());
}
}  // namespace

TEST(SessionReplay, HeadlessSessionsReplayExactlyAtAnyFrameRate) {
    const char* script =
        "0.3 tap\n1 key space down\n1.1 key space up\n2.6 pad a down\n4.5 pad a up\n5 pause\n5.5 resume\n"
        "6 clock 7200\n6.5 key enter down\n6.6 key enter up\n7 click Canvas/Play\n";
    for (int fps : {30, 60, 144}) {
        SCOPED_TRACE(fps);
        TempDir dir;
        WriteFile(dir / "s.txt", script);
        const Result r =
            RunIn(dir, {"--headless", "--seed", "11", "--fps", std::to_string(fps), "--max-seconds", "9",
                        "--script", (dir / "s.txt").string(), "--record", (dir / "session.jsonl").string(),
                        "--trace", (dir / "t.jsonl").string(), "--profile-dir", (dir / "p").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(Lines(ReadFile(dir / "session.jsonl")).size(), 1u + static_cast<std::size_t>(9 * fps))
            << "a header and one line per frame";
        ExpectSameTrace(ReadFile(dir / "t.jsonl"), Replay(dir, dir / "session.jsonl", "a"));
    }
}

// A recording stopped by SIGTERM: the replay stops at the same frame and says so the same way.
TEST(SessionReplay, AStopSignalEndsTheReplayWhereItEndedTheSession) {
    TempDir dir;
    Spawn s;
    s.args = {"--headless",
              "--seed",
              "6",
              "--record",
              (dir / "session.jsonl").string(),
              "--trace",
              (dir / "t.jsonl").string(),
              "--profile-dir",
              (dir / "p").string()};
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    s.blockTerm = s.sendTerm = true;  // pending until the driver's handler is in place
    const Result r = apptest::Run(s);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string trace = ReadFile(dir / "t.jsonl");
    ASSERT_NE(trace.find("quit on SIGTERM"), std::string::npos);
    const auto lines = Lines(trace);
    const auto replayed = Lines(Replay(dir, dir / "session.jsonl", "a"));
    EXPECT_EQ(replayed, lines);
}

// The second start of a profile a day later: the replay must start from the recorded store
// (offline earnings, the identity, the remote-settings cache) and the recorded settings files.
TEST(SessionReplay, ASessionStartsFromTheProfileAndSettingsAsTheyWere) {
    TempDir dir;
    const std::string profile = (dir / "p").string();
    WriteFile(dir / "remote.json", "{\"hats_interval\": 120, \"upgrade_price_jump\": 90}");
    WriteFile(dir / "first.txt", "1 down\n1.1 up\n2.6 down\n5 up\n");
    ASSERT_EQ(RunIn(dir, {"--headless", "--seed", "2", "--max-seconds", "20", "--script",
                          (dir / "first.txt").string(), "--profile-dir", profile})
                  .exitCode,
              0);
    const Result r = RunIn(dir, {"--headless", "--seed", "5", "--max-seconds", "6", "--device-time",
                                 "2026-01-02T15:00:00", "--remote-settings", (dir / "remote.json").string(),
                                 "--record", (dir / "session.jsonl").string(), "--trace",
                                 (dir / "t.jsonl").string(), "--profile-dir", profile});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // What the replay cannot find on its own any more: the profile changed and the file is gone.
    fs::remove(dir / "remote.json");
    const std::string trace = ReadFile(dir / "t.jsonl");
    EXPECT_NE(trace.find("\"name\":\"OfflineMoney\",\"visible\":true"), std::string::npos)
        << "the day away pays offline earnings";
    ExpectSameTrace(trace, Replay(dir, dir / "session.jsonl", "a"));
}

// The remote settings came from a server: the replay gets the recorded answer, with the server
// long gone.
TEST(SessionReplay, RemoteSettingsAnswersReplayWithoutTheServer) {
    TempDir dir;
    std::string url;
    {
        testsupport::OneRequestServer server(
            testsupport::HttpAnswer(200, "{\"upgrade_price_jump\": 90, \"hats_interval\": 50}"));
        url = server.url();
        const Result r = RunIn(dir, {"--headless", "--seed", "8", "--max-seconds", "3", "--remote-settings",
                                     url, "--record", (dir / "session.jsonl").string(), "--trace",
                                     (dir / "t.jsonl").string(), "--profile-dir", (dir / "p").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const std::string trace = ReadFile(dir / "t.jsonl");
    EXPECT_NE(trace.find("2 values from " + url), std::string::npos);  // sanity: the server answered
    ExpectSameTrace(trace, Replay(dir, dir / "session.jsonl", "a"));
}

// A real window under Xvfb, driven by key presses sent through the X server (so through SDL and
// the event pump), recorded and traced; F9 saves the session so far in the state directory.
TEST(SessionReplay, AWindowSessionDrivenByKeysReplaysHeadlessToTheSameTrace) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xdotool";
    TempDir dir;
    const fs::path session = dir / "session.jsonl", trace = dir / "t.jsonl";
    const std::string profile = (dir / "p").string();
    std::string env;
    for (const auto& [k, v] : IsolatedEnv(dir.path())) env += k + "='" + v + "' ";
    // The remote settings come from a server while the window runs: their answer reaches the
    // game in some frame, which the recording keeps.
    testsupport::OneRequestServer server(testsupport::HttpAnswer(200, "{\"upgrade_price_rocket\": 75}"));
    const std::string driver =
        "#!/bin/bash\n" + env + "'" + std::string(LIFTOFF_BINARY) +
        "' --seed 4 --consent yes --fps-cap 144 " + "--remote-settings '" + server.url() + "' --record '" +
        session.string() + "' --trace '" + trace.string() + "' --profile-dir '" + profile + "' 2>'" +
        (dir / "err.txt").string() +
        "' &\n"
        "pid=$!\n"
        "for i in $(seq 100); do w=$(xdotool search --name liftoff 2>/dev/null | head -1);"
        " [ -n \"$w\" ] && break; sleep 0.1; done\n"
        "[ -n \"$w\" ] || { kill $pid; exit 3; }\n"
        "sleep 1.5\n"
        // A smaller window, and a click on the settings button where that layout puts it.
        "xdotool windowsize $w 480 800\n"
        "sleep 0.4\n"
        "xdotool mousemove --window $w 424 44 click 1\n"
        "sleep 0.6\n"
        "xdotool key Escape\n"
        "sleep 0.4\n"
        "xdotool mousemove --window $w 240 300\n"
        "xdotool key space\n"
        "sleep 0.4\n"
        "xdotool keydown Return; sleep 1.2; xdotool keyup Return\n"
        "sleep 0.3\n"
        "xdotool key F9\n"
        "sleep 0.5\n"
        "xdotool key Escape\n"
        "sleep 0.5\n"
        "kill -TERM $pid; wait $pid\n";
    WriteFile(dir / "drive.sh", driver);
    ASSERT_EQ(std::system(("bash '" + (dir / "drive.sh").string() + "'").c_str()), 0)
        << ReadFile(dir / "err.txt");

    const std::string recorded = ReadFile(trace);
    EXPECT_NE(recorded.find("\"name\":\"MainMenu\",\"visible\":false"), std::string::npos)
        << "Space started the run";
    EXPECT_NE(recorded.find("1 values from " + server.url()), std::string::npos);
    EXPECT_NE(ReadFile(session).find("\"screen\":[480.0,800.0]"), std::string::npos)
        << "the window was resized";
    EXPECT_NE(recorded.find("\"name\":\"Settings\",\"visible\":true"), std::string::npos)
        << "the click opened the settings";
    ExpectSameTrace(recorded, Replay(dir, session, "window"));

    // The F9 copy is the session up to that frame: its replay is the start of the same trace.
    const fs::path saved = fs::path(profile) / "sessions" / "session-0001.jsonl";
    ASSERT_TRUE(fs::exists(saved)) << ReadFile(fs::path(profile) / "liftoff.log");
    EXPECT_NE(ReadFile(fs::path(profile) / "liftoff.log").find("session saved: " + saved.string()),
              std::string::npos);
    const auto whole = Lines(recorded), prefix = Lines(Replay(dir, saved, "f9"));
    ASSERT_GT(prefix.size(), 20u);
    ASSERT_LT(prefix.size(), whole.size());
    // Up to its end, where the replay quits and the window went on.
    std::size_t same = 0;
    while (same < prefix.size() && prefix[same] == whole[same]) ++same;
    EXPECT_GT(same, prefix.size() - 12) << "differs from line " << same + 1;
}

TEST(SessionReplay, BrokenSessionFilesAndUsedProfilesAreRefused) {
    TempDir dir;
    const std::string good =
        "{\"liftoff-session\":1,\"seed\":1,\"window\":false,\"options\":{},\"startTicks\":0,\"uptime\":1,"
        "\"prefs\":[],\"files\":{},\"startAnswers\":[]}\n{\"dt\":0.1}\n";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"not JSON", "hello\n", "line 1"},
        {"another program's JSON", "{\"a\":1}\n", "not a liftoff session"},
        {"a newer version", "{\"liftoff-session\":9}\n", "version 9 is not supported"},
        {"a broken frame", good + "{\"dt\":\"x\"}\n", "line 3"},
        {"a negative time step", good + "{\"dt\":-1}\n", "bad time step"},
        {"a settings file outside the directory",
         "{\"liftoff-session\":1,\"seed\":1,\"window\":false,\"options\":{},\"startTicks\":0,\"uptime\":1,"
         "\"prefs\":[],\"files\":{\"../x\":\"\"},\"startAnswers\":[]}\n",
         "bad settings file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(dir / "bad.jsonl", c.text);
        const Result r = RunIn(dir, {"--replay", (dir / "bad.jsonl").string()});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("bad.jsonl"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    WriteFile(dir / "good.jsonl", good);
    const Result missing = RunIn(dir, {"--replay", (dir / "none.jsonl").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(RunIn(dir, {"--replay", (dir / "good.jsonl").string()}).exitCode, 0);
    // A replay never writes over a profile that is already there.
    ASSERT_EQ(
        RunIn(dir, {"--headless", "--max-seconds", "0.1", "--profile-dir", (dir / "p").string()}).exitCode,
        0);
    const Result used =
        RunIn(dir, {"--replay", (dir / "good.jsonl").string(), "--profile-dir", (dir / "p").string()});
    EXPECT_EQ(used.exitCode, 2);
    EXPECT_NE(used.err.find("already holds a profile"), std::string::npos) << used.err;
}

TEST(SessionReplay, RecordAndReplayAreOptionsWithAFile) {
    auto parse = [](std::vector<std::string> args, liftoff::Options& o) {
        std::vector<char*> argv{const_cast<char*>("liftoff")};
        for (auto& a : args) argv.push_back(a.data());
        return liftoff::Options::Parse(static_cast<int>(argv.size()), argv.data(), o);
    };
    liftoff::Options o;
    EXPECT_FALSE(parse({"--record", "/tmp/a.jsonl", "--replay", "/tmp/b.jsonl"}, o).has_value());
    EXPECT_EQ(o.recordFile, "/tmp/a.jsonl");
    EXPECT_EQ(o.replayFile, "/tmp/b.jsonl");
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--record"}, {"--replay", ""}, {"--replay", "--headless"}}) {
        liftoff::Options b;
        EXPECT_TRUE(parse(bad, b).has_value()) << bad[0];
    }
    const std::string help = liftoff::Options::HelpText();
    EXPECT_NE(help.find("--record FILE"), std::string::npos);
    EXPECT_NE(help.find("--replay FILE"), std::string::npos);
}
