// Keys and pad buttons in the headless script: parsed like the other actions, and played
// through the binary they are the finger, frame for frame.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Run.h"
#include "app/Script.h"

using namespace apptest;
using liftoff::Script;
using liftoff::ScriptEvent;

namespace {
std::vector<std::string> LinesWithout(const std::string& text, const std::string& kind) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l.find("\"ev\":\"" + kind + "\"") == std::string::npos) out.push_back(l);
    return out;
}
}  // namespace

TEST(ScriptKeys, ParsesKeyAndPadActions) {
    std::string err;
    const auto s =
        Script::Parse("1 key space down\n2 key enter up\n3 pad start down\n4 key escape down\n", err);
    ASSERT_TRUE(s.has_value()) << err;
    ASSERT_EQ(s->events().size(), 4u);
    EXPECT_EQ(s->events()[0].action, ScriptEvent::Action::Key);
    EXPECT_EQ(s->events()[0].argument, "space");
    EXPECT_TRUE(s->events()[0].pressed);
    EXPECT_FALSE(s->events()[1].pressed);
    EXPECT_EQ(s->events()[2].action, ScriptEvent::Action::Pad);
    EXPECT_EQ(s->events()[2].argument, "start");

    const std::pair<const char*, const char*> bad[] = {
        {"1 key\n", "script line 1: 'key' needs an argument"},
        {"1 key space\n", "script line 1: 'key space' needs down or up"},
        {"1 key space held\n", "script line 1: 'key space' needs down or up"},
        {"1 key f1 down\n", "script line 1: unknown key 'f1'"},
        {"1 pad x down\n", "script line 1: unknown pad button 'x'"},
        {"1 pad a down now\n", "script line 1: unexpected 'now'"},
    };
    for (const auto& [text, message] : bad) {
        std::string e;
        EXPECT_FALSE(Script::Parse(text, e).has_value()) << text;
        EXPECT_EQ(e, message);
    }
}

// A ride, a jump and a jetpack flight played with the mouse, with Space, with Enter and with the
// pad's A give the same run: every line of the trace but the script's own input lines agrees.
TEST(ScriptKeys, KeysAndPadButtonsPlayTheSameRunAsTheFinger) {
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> scripts = {
        // The first press lands on the loading screen, which shields the game from both.
        {"finger", "0.3 down\n0.4 up\n1 down\n1.1 up\n2.7 down\n5 up\n6 down\n6.1 up\n"},
        {"space",
         "0.3 key space down\n0.4 key space up\n1 key space down\n1.1 key space up\n2.7 key space down\n"
         "5 key space up\n6 key space down\n6.1 key space up\n"},
        {"enter",
         "0.3 key enter down\n0.4 key enter up\n1 key enter down\n1.1 key enter up\n2.7 key enter down\n"
         "5 key enter up\n6 key enter down\n6.1 key enter up\n"},
        {"pad",
         "0.3 pad a down\n0.4 pad a up\n1 pad a down\n1.1 pad a up\n2.7 pad a down\n5 pad a up\n"
         "6 pad a down\n6.1 pad a up\n"},
    };
    std::vector<std::string> reference;
    for (const auto& [name, text] : scripts) {
        SCOPED_TRACE(name);
        WriteFile(dir / (name + ".txt"), text);
        Spawn s;
        s.args = {"--headless",
                  "--seed",
                  "3",
                  "--max-seconds",
                  "9",
                  "--consent",
                  "yes",
                  "--script",
                  (dir / (name + ".txt")).string(),
                  "--trace",
                  (dir / (name + ".jsonl")).string(),
                  "--profile-dir",
                  (dir / ("p-" + name)).string()};
        s.env = IsolatedEnv(dir.path());
        s.workDir = dir.path();
        const Result r = apptest::Run(s);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto lines = LinesWithout(ReadFile(dir / (name + ".jsonl")), "input");
        ASSERT_GT(lines.size(), 100u);
        if (reference.empty()) {
            reference = lines;
            const std::string all = ReadFile(dir / (name + ".jsonl"));
            EXPECT_NE(all.find("\"name\":\"MainMenu\",\"visible\":false"), std::string::npos)
                << "the run started";
            continue;
        }
        ASSERT_EQ(lines.size(), reference.size());
        for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], reference[i]) << "line " << i;
    }
}
