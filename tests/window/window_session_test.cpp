// A real window under Xvfb, driven through the X server (so through SDL and the event pump),
// recorded and replayed headless. These tests send keys to the focused window and find it by
// the game's process, so they run alone (no other test's window on the display).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Run.h"
#include "app/SessionReplay.h"
#include "support/OneRequestServer.h"

using namespace apptest;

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
        "for i in $(seq 100); do w=$(xdotool search --all --pid $pid --name liftoff 2>/dev/null | head -1);"
        " [ -n \"$w\" ] && break; sleep 0.1; done\n"
        "[ -n \"$w\" ] || { kill $pid; exit 3; }\n"
        // The window shows before the scene is built: wait for its first frames.
        "for i in $(seq 300); do grep -q '\"ev\":\"step\"' '" +
        trace.string() +
        "' 2>/dev/null && break; sleep 0.05; done\n"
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
