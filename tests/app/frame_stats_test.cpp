#include <gtest/gtest.h>

#include <cstdio>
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
    // The first frame starts every object of the scene: it counts to the start-up, and no frame
    // of the table carries its allocations.
    const auto startLine = r.err.find("stats: start-up to the first frame");
    ASSERT_NE(startLine, std::string::npos) << r.err;
    double startupMs = 0, firstFrameMs = 0;
    long long firstFrameAllocations = 0;
    ASSERT_EQ(std::sscanf(r.err.c_str() + startLine,
                          "stats: start-up to the first frame %lf ms (to the end of the first frame, which "
                          "starts every object: %lf ms of CPU, %lld allocations",
                          &startupMs, &firstFrameMs, &firstFrameAllocations),
              3)
        << r.err.substr(startLine);
    EXPECT_GT(firstFrameMs, 0);
    EXPECT_GT(startupMs, firstFrameMs);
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
    // The physics steps are timed apart, and the whole loop set against them per game second.
    const auto at = r.err.find("stats: physics ");
    ASSERT_NE(at, std::string::npos) << r.err;
    long long steps = 0;
    double perStep = 0, physicsMs = 0, loopMs = 0, ratio = 0;
    ASSERT_EQ(std::sscanf(
                  r.err.c_str() + at,
                  "stats: physics %lld steps, %lf us cpu per step; per game second the physics takes %lf ms "
                  "and the whole loop %lf ms (%lfx)",
                  &steps, &perStep, &physicsMs, &loopMs, &ratio),
              5)
        << r.err.substr(at);
    EXPECT_GT(steps, 100);
    EXPECT_GT(perStep, 0);
    EXPECT_GT(loopMs, physicsMs) << "the loop holds the physics";
    EXPECT_NEAR(ratio, loopMs / physicsMs, 0.01 + 0.01 * ratio);
    // The same without the clock reads the figures make: one per frame of the table, two per step.
    const auto net = r.err.find("stats: less the clock reads");
    ASSERT_NE(net, std::string::npos) << r.err;
    long long reads = 0;
    double readMicros = 0, netPhysicsMs = 0, netLoopMs = 0, netRatio = 0;
    ASSERT_EQ(
        std::sscanf(r.err.c_str() + net,
                    "stats: less the clock reads these figures make (%lld, %lf us each): per game second "
                    "the physics takes %lf ms and the whole loop %lf ms (%lfx)",
                    &reads, &readMicros, &netPhysicsMs, &netLoopMs, &netRatio),
        5)
        << r.err.substr(net);
    long long frames = 0;
    for (const auto& [phase, row] : rows) frames += row.frames;
    EXPECT_EQ(reads, frames + 2 * steps);
    EXPECT_GT(readMicros, 0);
    const double gameSeconds = perStep * 1e-3 * static_cast<double>(steps) / physicsMs;
    EXPECT_LT(readMicros * 1e-3 * static_cast<double>(reads), 0.25 * loopMs * gameSeconds)
        << "the reads are a small part of the loop";
    EXPECT_LE(netPhysicsMs, physicsMs);
    EXPECT_LT(netLoopMs, loopMs);
    EXPECT_GT(netLoopMs, netPhysicsMs);
    // The menu builds its windows' texts; a counter that saw nothing would be broken (a build
    // without the counter says so instead).
    if (r.err.find("counts no allocations") == std::string::npos) {
        EXPECT_GT(allocations, 0) << r.err;
        for (const auto& [phase, row] : rows) EXPECT_LT(row.maxAllocations, firstFrameAllocations) << phase;
    }
}

// The trace is built in a reused buffer: written, it adds no allocation to a frame of the ride,
// the flight or the landing (a step line, sounds and vibrations every frame), and at most two
// per line in the menus (where the store's pref lines and the windows' lines are).
TEST(FrameStats, ATracedRunAllocatesNoMoreInItsFramesThanTwoPerTraceLine) {
    TempDir dir;
    auto run = [&](const std::string& name, bool traced) {
        std::vector<std::string> args{"--headless",
                                      "--autoplay",
                                      "--runs",
                                      "3",
                                      "--seed",
                                      "1",
                                      "--consent",
                                      "yes",
                                      "--stats",
                                      "--profile-dir",
                                      (dir / name).string()};
        if (traced) {
            args.push_back("--trace");
            args.push_back((dir / (name + ".jsonl")).string());
        }
        const Result r = RunBinary(dir, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.err;
    };
    const std::string plainErr = run("plain", false);
    if (plainErr.find("counts no allocations") != std::string::npos) GTEST_SKIP() << "no allocation counter";
    const auto plain = StatsRows(plainErr);
    const auto traced = StatsRows(run("traced", true));
    // The step lines allocate nothing (checked per frame below); the others may take two each.
    long long lines = 0;
    for (const std::string& line : Lines(ReadFile(dir / "traced.jsonl")))
        lines += line.rfind("{\"ev\":\"step\"", 0) != 0;
    ASSERT_GT(lines, 50);
    double extra = 0;
    for (const char* phase : {"menu", "ride", "flight", "landing"}) {
        SCOPED_TRACE(phase);
        ASSERT_TRUE(plain.count(phase) && traced.count(phase));
        const Row &a = plain.at(phase), &b = traced.at(phase);
        ASSERT_EQ(a.frames, b.frames) << "the trace changes nothing in the run";
        const double perFrame = b.allocationsPerFrame - a.allocationsPerFrame;
        // The table rounds to hundredths of an allocation per frame.
        if (std::string(phase) != "menu") EXPECT_LE(perFrame, 0.011);
        extra += perFrame * static_cast<double>(a.frames);
    }
    long long frames = 0;
    for (const auto& [phase, row] : plain) frames += row.frames;
    EXPECT_LE(extra, 2.0 * static_cast<double>(lines) + 0.01 * static_cast<double>(frames))
        << "allocations the trace added: " << extra << " for " << lines << " lines besides the steps";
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
    // The first run's UI text and glyph atlas still grow in flight; the landing's clones come
    // from the pool (it made 1.7 to 6 of ours a frame when it built them).
    EXPECT_LT(rows["flight"][3], 2.0) << r.err;
    EXPECT_LT(rows["landing"][3], 1.0) << r.err;
    EXPECT_GT(rows["ride"][4], 0) << "the software driver allocates in its draws: " << r.err;
    EXPECT_LE(rows["ride"][5], rows["ride"][0]);
}

}  // namespace
