// A thousand autoplay runs of the real binary from a fresh profile: every run ends (no run
// stalls the bot), the process ends cleanly after the last one, and memory stays flat.
// Long (minutes): labelled "soak" and left out of a plain scripts/test; run it with
//   LIFTOFF_SOAK=1 scripts/test -L soak
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "../app/Run.h"

using namespace apptest;

namespace {
constexpr int kRuns = 1000;

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;  // gone (or a zombie waiting to be reaped)
}

int Count(const std::string& text, const std::string& word) {
    int n = 0;
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}
}  // namespace

TEST(Soak, AThousandAutoplayRunsEndWithMemoryFlat) {
    TempDir dir;
    const fs::path log = dir / "p" / "liftoff.log";
    long early = -1, late = -1;  // resident memory after a tenth and after nine tenths of the runs
    int runsSeen = 0;
    Spawn s;
    s.args = {"--headless", "--autoplay",    "--runs",    std::to_string(kRuns), "--seed",
              "1",          "--max-seconds", "100000000", "--profile-dir",       (dir / "p").string()};
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    s.whileRunning = [&](pid_t pid) {
        for (;;) {
            const long rss = ResidentKiB(pid);
            if (rss < 0) break;
            runsSeen = Count(ReadFile(log), "GAMOVER");
            if (runsSeen >= kRuns / 10 && early < 0) early = rss;
            if (runsSeen >= kRuns * 9 / 10 && late < 0) late = rss;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    };
    const Result r = apptest::Run(s);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Count(ReadFile(log), "GAMOVER"), kRuns) << "the runs stopped at " << runsSeen;
    ASSERT_GT(early, 0);
    ASSERT_GT(late, 0);
    std::printf("resident memory after %d runs: %ld KiB, after %d runs: %ld KiB, peak %ld KiB\n", kRuns / 10,
                early, kRuns * 9 / 10, late, r.maxRssKiB);
    EXPECT_LT(late - early, 32 * 1024) << "memory grows with the number of runs";
}
