#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Run.h"

namespace {
using namespace apptest;

Result RunBinary(const TempDir& dir, std::vector<std::string> args) {
    Spawn s;
    s.args = std::move(args);
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    return Run(s);
}

struct Row {
    long long frames = 0;
    double cpuMicros = 0, allocationsPerFrame = 0;
    long long allocatingFrames = 0, maxAllocations = 0;
};

// The rows of the --stats table by phase name.
std::map<std::string, Row> StatsRows(const std::string& err) {
    std::map<std::string, Row> rows;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("stats: ", 0) != 0) continue;
        std::istringstream f(line.substr(7));
        std::string phase;
        Row r;
        if (f >> phase >> r.frames >> r.cpuMicros >> r.allocationsPerFrame >> r.allocatingFrames >>
            r.maxAllocations)
            rows[phase] = r;
    }
    return rows;
}

TEST(FrameStats, HeadlessAutoplayReportsEveryPhaseOfTheRealLoop) {
    TempDir dir;
    const Result r = RunBinary(dir, {"--headless", "--autoplay", "--runs", "2", "--seed", "3", "--consent",
                                     "yes", "--stats", "--profile-dir", (dir / "p").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("stats: start-up to the first frame"), std::string::npos) << r.err;
    const auto rows = StatsRows(r.err);
    long long allocations = 0;
    for (const char* phase : {"menu", "ride", "flight", "landing"}) {
        SCOPED_TRACE(phase);
        ASSERT_TRUE(rows.count(phase)) << r.err;
        const Row& row = rows.at(phase);
        EXPECT_GT(row.frames, 10) << "two whole runs pass through every phase";
        EXPECT_GT(row.cpuMicros, 0);
        EXPECT_LE(row.allocatingFrames, row.frames);
        EXPECT_GE(static_cast<double>(row.maxAllocations), row.allocationsPerFrame);
        allocations += row.maxAllocations;
    }
    // The menu builds its windows' texts; a counter that saw nothing would be broken (a build
    // without the counter says so instead).
    if (r.err.find("counts no allocations") == std::string::npos) {
        EXPECT_GT(allocations, 0) << r.err;
    }
}

// In the window, --stats reports the start-up to the first frame on screen and, per phase, the
// allocations per drawn frame: the game's and the renderer's own apart from those made inside
// the OpenGL driver's and the window system's calls. Riding to the ramp draws every frame and
// allocates (almost) nothing of ours.
TEST(FrameStats, TheWindowReportsStartUpAndOurAllocationsApartFromTheDrivers) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    const Result r = RunBinary(dir, {"--autoplay", "--runs", "1", "--seed", "3", "--consent", "no", "--stats",
                                     "--fps-cap", "240", "--profile-dir", (dir / "p").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::size_t at = r.err.find("stats: start-up to the first frame on screen ");
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_GT(std::stod(r.err.substr(at + 45)), 0);
    std::map<std::string, std::vector<double>> rows;
    std::istringstream in(r.err);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line.rfind("stats: ", 0) == 0 ? line.substr(7) : "");
        std::string phase;
        std::vector<double> v(7);
        if (f >> phase >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6]) rows[phase] = v;
    }
    for (const char* phase : {"menu", "ride", "flight", "landing"}) {
        SCOPED_TRACE(phase);
        ASSERT_TRUE(rows.count(phase)) << r.err;
        EXPECT_GT(rows[phase][0], 5) << "frames";
        EXPECT_GT(rows[phase][1], 0) << "ms per frame";
    }
    if (r.err.find("counts no allocations") != std::string::npos) return;
    // Columns: frames, ms, cpu ms, ours, driver, frames with ours, max ours.
    EXPECT_LT(rows["ride"][3], 2.0) << r.err;
    EXPECT_GT(rows["ride"][4], 0) << "the software driver allocates in its draws: " << r.err;
    EXPECT_LE(rows["ride"][5], rows["ride"][0]);
}

}  // namespace
