/*
 * Checks that a web address is vetted before it becomes a command line, and that a command line
 * reaches a program without a shell. The fixture swaps the process launcher for a recorder, so the
 * address tests start no process and compare the recorded argument lists and warnings. The spawn
 * tests skip the fixture and run a real child process, judging it by its exit status and by the
 * files it leaves.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Browser.h"

namespace engine {
namespace {

// Records what would have been spawned, and every warning logged meanwhile.
struct BrowserTest : ::testing::Test {
    std::vector<std::vector<std::string>> spawned;
    std::vector<std::string> warnings;
    int sink = 0;
    void SetUp() override {
        // Returning true stands for a successful launch, which is what lets OpenURL report success
        // for good addresses.
        Browser::SetOpener([this](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return true;
        });
        sink = Log::AddSink([this](Log::Level l, std::string_view line) {
            if (l == Log::Level::Warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        // Both lambdas capture this, so they have to be unhooked before the fixture is destroyed.
        Log::RemoveSink(sink);
        Browser::SetOpener(nullptr);
    }
};

class RefusedAddress : public BrowserTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedAddress, SpawnsNothingAndSaysSo) {
    EXPECT_FALSE(Browser::OpenURL(GetParam()));
    EXPECT_TRUE(spawned.empty());
    // ASSERT rather than EXPECT, because the next lines index warnings[0].
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("refused to open address: ")) << warnings[0];
    // Plain char may be signed. Without the cast a UTF-8 byte such as 0xc3 would be negative and
    // fail the comparison with 0x20.
    for (char c : warnings[0])
        EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "log line carries a control character";
}

// Covers other schemes, option-like text, shell characters, malformed hosts, ports outside 1 to
// 65535, and broken escapes: %zz and %4 lack two hex digits. The last entry is 5020 characters
// long.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedAddress,
    ::testing::Values("javascript:alert(1)", "file:///etc/passwd", "-flag", "--help", "http://x;rm -rf /",
                      "http://x;rm", "http://a b", "`cmd`", "$(id)", "", "ftp://example.com/",
                      "http:/example.com", "http://", "http:///path", "https://exa mple.com",
                      "https://example.com/\nsecond line", "https://example.com/a\tb",
                      "https://example.com/\"quoted\"", "https://example.com/<script>",
                      "https://example.com/`id`", "https://example.com/a|b", "https://example.com/%zz",
                      "https://example.com/%4", "https://-bad.example/", "https://a..b/", "https://host:0/",
                      "https://host:99999/", "https://host:/", "https://[zz::1]/",
                      "https://example.com/caf\xc3\xa9", "mailto:someone@example.com",
                      "https://example.com/#a#b", "https://example.com/" + std::string(5000, 'a')));

TEST_F(BrowserTest, AGoodAddressIsPassedAsOneArgument) {
    const std::vector<std::string> good = {
        "https://example.com",
        "HTTPS://Example.COM/path?q=1&r=a+b#frag",
        "http://127.0.0.1:8080/x",
        "http://[::1]/",
        "https://play.example.com/store/apps/details?id=com.example.game",
        "https://www.example.com/user.name_1/?utm=%20x",
        "https://user@example.com/",
    };
    for (const std::string& url : good) {
        // Cleared per address so the size check below counts this launch alone.
        spawned.clear();
        EXPECT_TRUE(Browser::OpenURL(url)) << url;
        ASSERT_EQ(spawned.size(), 1u) << url;
        EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", url}));
    }
    EXPECT_TRUE(warnings.empty());
}

TEST(BrowserSpawn, ArgumentsReachTheProgramVerbatimWithoutAShell) {
    // If a shell saw this name, ';' would split the command and '$(...)' would run.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "browser_spawn";
    std::filesystem::create_directories(dir);
    const std::string name = "a b;touch pwned $(id) `id` 'q'";
    const std::filesystem::path target = dir / name;
    // A file left by an earlier run would let the exists check pass without touch having run.
    std::filesystem::remove(target);
    const int pid = Browser::Spawn({"touch", target.string()});
    ASSERT_GT(pid, 0);
    int status = 0;
    // Waiting reaps the child and makes sure touch has finished before the directory is inspected.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // One entry means the name stayed whole; splitting it at the spaces would have created several
    // files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);
    std::filesystem::remove_all(dir);
}

TEST(BrowserSpawn, AMissingProgramIsAFailureNotACrash) {
    EXPECT_EQ(Browser::Spawn({"liftoff-no-such-program-here"}), -1);
    EXPECT_FALSE(Browser::SpawnDetached({"liftoff-no-such-program-here"}));
    EXPECT_EQ(Browser::Spawn({}), -1);
}

}  // namespace
}  // namespace engine
