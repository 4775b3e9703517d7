// The README tells what the binary and the scripts do: its command-line block is the binary's
// --help, its examples use a binary that exists after scripts/play, and the keys and the
// widget list are documented.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Run.h"

using namespace apptest;

namespace {
std::string Readme() {
    return ReadFile(fs::path(LIFTOFF_SOURCE_DIR) / "README.md");
}
}  // namespace

TEST(Readme, TheCommandLineBlockIsTheHelpText) {
    TempDir dir;
    Spawn s;
    s.args = {"--help"};
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    const Result help = apptest::Run(s);
    ASSERT_EQ(help.exitCode, 0);
    const std::string readme = Readme();
    const std::string open = "## Command line\n\n```\n";
    const std::size_t at = readme.find(open);
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + open.size();
    EXPECT_EQ(readme.substr(from, readme.find("```\n", from) - from), help.out);
}

TEST(Readme, ExamplesUseABinaryThatScriptsPlayBuildsAndTheKeysAreDocumented) {
    const std::string readme = Readme();
    const std::string play = ReadFile(fs::path(LIFTOFF_SOURCE_DIR) / "scripts" / "play");
    ASSERT_NE(play.find("BUILD=\"$ROOT/build/play\""), std::string::npos);
    // Every command line of a shell example that runs the binary runs the one scripts/play builds.
    const std::regex run(R"((^|\n)(build/[a-z]+)/liftoff )");
    int examples = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), run); it != std::sregex_iterator();
         ++it) {
        ++examples;
        EXPECT_EQ((*it)[2].str(), "build/play");
    }
    EXPECT_GE(examples, 2);
    for (const char* text : {"--list-widgets", "**Esc**", "**F11**", "**Alt+Enter**", "**F12**",
                             "screenshots/", "consent", "temporary profile"})
        EXPECT_NE(readme.find(text), std::string::npos) << text;
}
