// `liftoff --list-widgets`: what a tap could press after some seconds of a headless run, and the
// help text that documents it with the keys of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "Run.h"

using namespace apptest;

namespace {
// Starts the binary as a separate process in a temporary directory and judges it by its exit code,
// its output and the files it leaves. The listing test drives the menu with a short script, splits
// the output into lines and compares whole lines, so a path with anything added does not count as
// listed. The other tests look for pieces of text in the help and in the trace.
bool Has(const std::vector<std::string>& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}
}  // namespace

TEST(ListWidgets, PrintsThePathsATapReachesAfterTheGivenSecondsWithTheScript) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> listed, absent;
    };
    const Case cases[] = {
        {"main menu",
         "",
         {"Canvas/MainMenu/Top/Settings", "Canvas/MainMenu/Bottom/Workshop"},
         {"Canvas/Settings/Card/Sound"}},
        {"settings open",
         "1.5 click Canvas/MainMenu/Top/Settings\n",
         {"Canvas/Settings/Card/Sound", "Canvas/Settings/Card/Vibration", "Canvas/Settings/Card/Close"},
         {"Canvas/MainMenu/Top/Settings"}},
        {"back on the bare menu",
         "1.5 back\n",
         {"Canvas/Quit/Card/Yes", "Canvas/Quit/Card/No"},
         {"Canvas/MainMenu/Top/Settings"}},
        // The board's cells come with the point a drag between them takes.
        {"workshop open", "1.5 click Canvas/MainMenu/Bottom/Workshop\n", {"Canvas/MainMenu/Merge/Free"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args{"--list-widgets", "--after",           "3", "--seed", "2",
                                      "--profile-dir",  (dir / "p").string()};
        // The scripts act at 1.5 s and the listing is taken at 3 s, which leaves a card 1.5 s to
        // open.
        if (!c.script.empty()) {
            WriteFile(dir / "s.txt", c.script);
            args.push_back("--script");
            args.push_back((dir / "s.txt").string());
        }
        const Result r = RunIn(dir, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        int cells = 0;
        for (const std::string& l : lines) {
            if (l.rfind("CameraRig/Workshop/Board/Cell", 0) == 0) {
                ++cells;
                int x = -1, y = -1;
                // Reading starts at the first space, so a line ending in " 270,480" gives x 270
                // and y 480. Both start at -1, so a failed read also fails the range check below.
                EXPECT_EQ(std::sscanf(l.c_str() + l.find(' '), " %d,%d", &x, &y), 2) << l;
                EXPECT_TRUE(x >= 0 && x <= 540 && y >= 0 && y <= 960) << l;
                continue;
            }
            EXPECT_EQ(l.rfind("Canvas/", 0), 0u) << l;
        }
        // The name is wrapped in a string to compare text, not pointers. The open workshop must
        // show 12 cells, and the other cases none, which catches a board listed while it is
        // closed.
        EXPECT_EQ(cells, std::string(c.name) == "workshop open" ? 12 : 0) << r.out;
        for (const std::string& p : c.listed) EXPECT_TRUE(Has(lines, p)) << p << "\n" << r.out;
        for (const std::string& p : c.absent) EXPECT_FALSE(Has(lines, p)) << p;
    }
}

TEST(ListWidgets, TheHelpDocumentsItAndTheKeys) {
    TempDir dir;
    const Result help = RunIn(dir, {"--help"});
    ASSERT_EQ(help.exitCode, 0);
    for (const char* text :
         {"--list-widgets", "Esc", "F11", "Alt+Enter", "F12", "screenshots", "consent", "back"})
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
}

// The script's `back` does what Esc does: on the menu it asks, and Yes ends the game early with
// status 0, the profile written.
TEST(ListWidgets, ScriptBackAsksAndYesQuits) {
    TempDir dir;
    // The half second between the two actions gives the question time to appear before Yes is
    // clicked.
    WriteFile(dir / "s.txt", "1.5 back\n2 click Canvas/Quit/Card/Yes\n");
    const Result r =
        RunIn(dir, {"--headless", "--seed", "2", "--max-seconds", "100", "--script", (dir / "s.txt").string(),
                    "--trace", (dir / "t.jsonl").string(), "--profile-dir", (dir / "p").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string trace = ReadFile(dir / "t.jsonl");
    EXPECT_NE(trace.find("\"QUIT\""), std::string::npos);
    // The text also matches the start of 10.5 or 100, so it finds events from the eleventh second
    // and from the limit of 100 s; the click comes at 2 s.
    EXPECT_EQ(trace.find("\"t\":10"), std::string::npos) << "ended long before the time limit";
    EXPECT_TRUE(fs::exists(dir / "p" / "profile.db"));
}
