// Recorded sessions played again: headless at any frame rate and from a profile that was already
// played, all give the trace the recorded
// session wrote; broken session files are refused with a message. The window session is in
// tests/window/, which runs alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "Run.h"
#include "SessionReplay.h"
#include "app/Options.h"
#include "support/OneRequestServer.h"

using namespace apptest;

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
