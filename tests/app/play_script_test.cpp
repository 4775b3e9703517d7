// scripts/play without a display: five autoplay runs that never touch the player's profile
// unless one is named.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "Run.h"

using namespace apptest;

namespace {
// Runs the play script through the shell with the display variables removed and the home, data and
// temporary directories moved into the test's own directory. Play returns the exit status with the
// combined output, and the tests count the runs in it and check which profile exists afterwards.
struct Played {
    int status = -1;
    std::string out;
};

Played Play(const TempDir& dir, const std::string& args) {
    const std::string cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + (dir / "home").string() +
        " XDG_DATA_HOME=" + (dir / "data").string() + " XDG_STATE_HOME=" + (dir / "state").string() +
        " XDG_CONFIG_HOME=" + (dir / "config").string() + " TMPDIR=" + dir.path().string() +
        " LIFTOFF_GAME=" + LIFTOFF_BINARY + " " + LIFTOFF_SOURCE_DIR + "/scripts/play " + args + " > " +
        (dir / "play.out").string() + " 2>&1";
    const int rc = std::system(cmd.c_str());
    // The shell's result is a wait status, so the exit code is unpacked from it; -1 stands for an
    // end by signal and cannot be a real exit code.
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadFile(dir / "play.out")};
}

int Runs(const std::string& out) {
    int n = 0;
    // The leading newline counts "run " at the start of a line only, and not on the very first
    // line of the output.
    for (std::size_t at = out.find("\nrun "); at != std::string::npos; at = out.find("\nrun ", at + 1)) ++n;
    return n;
}
}  // namespace

TEST(PlayScript, WithoutADisplayItPlaysInATemporaryProfileAndSaysSo) {
    TempDir dir;
    const Played p = Play(dir, "");
    ASSERT_EQ(p.status, 0) << p.out;
    EXPECT_EQ(Runs(p.out), 5) << p.out;
    EXPECT_NE(p.out.find("temporary profile"), std::string::npos) << p.out;
    EXPECT_FALSE(fs::exists(dir / "data" / "liftoff" / "profile.db")) << "the player's profile was used";
    // TMPDIR points at this directory, so a temporary profile that was not removed would show up
    // here.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind("liftoff-play.", 0), std::string::npos) << "left behind";
}

TEST(PlayScript, ANamedProfileIsTheOneItPlaysIn) {
    TempDir dir;
    const Played p = Play(dir, "--profile-dir " + (dir / "mine").string());
    ASSERT_EQ(p.status, 0) << p.out;
    EXPECT_EQ(Runs(p.out), 5) << p.out;
    EXPECT_EQ(p.out.find("temporary profile"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "mine" / "profile.db"));
}
