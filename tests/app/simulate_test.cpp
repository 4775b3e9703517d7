// The balance simulator end to end: child processes of the real binary, gathered files.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Run.h"

namespace {
using namespace apptest;

// Each test starts the binary in a temporary directory with an isolated environment, then reads
// the simulation.csv and simulation.html it wrote. Simulate fixes the size at 3 profiles of 4 runs
// each, and the row arithmetic in the tests depends on those two numbers. RunBinary is used
// directly where the arguments themselves must be wrong. CsvRows turns the table into cells, which
// the tests address by column number.
Result RunBinary(const TempDir& dir, std::vector<std::string> args) {
    Spawn s;
    s.args = std::move(args);
    s.env = IsolatedEnv(dir.path());
    s.workDir = dir.path();
    return Run(s);
}

// Splits on every comma and knows no quoting, which is enough for a table of plain numbers. A
// final newline adds no row, and an empty last cell is dropped: "a,b," gives two cells.
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The output goes to a named folder inside dir, so one test can keep the results of several
// simulations side by side. Extra arguments are added after the fixed ones.
Result Simulate(const TempDir& dir, const std::string& out, const std::string& seed,
                std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--simulate", "3",  "--runs", "4",
                                     "--seed",     seed, "--out",  (dir / out).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunBinary(dir, args);
}

TEST(Simulate, TheSameSeedGivesTheSameFiles) {
    TempDir dir;
    const Result a = Simulate(dir, "a", "11");
    const Result b = Simulate(dir, "b", "11");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const std::string csv = ReadFile(dir / "a" / "simulation.csv");
    // Without this, two empty texts would compare equal and the test would pass with no data.
    ASSERT_FALSE(csv.empty());
    EXPECT_EQ(csv, ReadFile(dir / "b" / "simulation.csv"));
    EXPECT_EQ(ReadFile(dir / "a" / "simulation.html"), ReadFile(dir / "b" / "simulation.html"));
}

TEST(Simulate, CsvHasOneRowPerRunOfEveryProfileInItsColumns) {
    TempDir dir;
    const Result r = Simulate(dir, "out", "4");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = CsvRows(ReadFile(dir / "out" / "simulation.csv"));
    // One header and 3 * 4 runs make 13 rows.
    ASSERT_EQ(rows.size(), 1u + 3 * 4);
    const std::vector<std::string> header = {"profile",
                                             "run",
                                             "distance",
                                             "score",
                                             "record",
                                             "coins",
                                             "diamonds",
                                             "first_jump_level",
                                             "forward_velocity_level",
                                             "cash_level",
                                             "parachute_level",
                                             "game_time"};
    EXPECT_EQ(rows[0], header);
    // Carried from row to row, but compared only within a profile.
    double lastTime = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        // Stops the test before a short row is indexed out of range.
        ASSERT_EQ(row.size(), header.size());
        const int profile = std::stoi(row[0]), run = std::stoi(row[1]);
        // Data starts at row 1, with profiles counted from 0 and runs from 1. Row 6 gives (6 - 1)
        // / 4 = 1 and (6 - 1) % 4 + 1 = 2, the second run of profile 1.
        EXPECT_EQ(profile, static_cast<int>((i - 1) / 4)) << "profiles in order";
        EXPECT_EQ(run, static_cast<int>((i - 1) % 4) + 1) << "runs in order";
        const double distance = std::stod(row[2]), time = std::stod(row[11]);
        // The score is a whole number and the distance has a fraction, so they may differ by up to
        // a metre.
        EXPECT_NEAR(std::stoi(row[3]), distance, 1.0) << "the score is the whole metres flown";
        EXPECT_TRUE(row[4] == "0" || row[4] == "1");
        EXPECT_GE(std::stoi(row[5]), 0);
        // Columns 7 to 10 are the four upgrade levels, which start at 1, not 0.
        for (int level = 7; level <= 10; ++level) EXPECT_GE(std::stoi(row[level]), 1);
        // Each profile has its own play time, so its first run is not compared with the last run
        // of the profile before it.
        if (run > 1) {
            EXPECT_GT(time, lastTime) << "play time grows run by run";
        }
        lastTime = time;
    }
    // A fresh profile's first run is always a record.
    EXPECT_EQ(rows[1][4], "1");
}

TEST(Simulate, HtmlIsOneSelfContainedPageWithItsPlots) {
    TempDir dir;
    const Result r = Simulate(dir, "out", "2");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string html = ReadFile(dir / "out" / "simulation.html");
    std::size_t svgs = 0;
    // Searching again from one character further on keeps the same tag from being found twice.
    for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) ++svgs;
    EXPECT_EQ(svgs, 4u) << "distance, coins, diamonds, upgrade levels";
    // Any of these would make the page load or run something besides its own markup.
    for (const char* outside : {"<script", "<link", "src=", "@import"})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    EXPECT_NE(html.find("3 fresh profiles"), std::string::npos);
}

// Both simulations use seed 5, so the settings file is the only difference in what they are given.
TEST(Simulate, RemoteSettingsReachEveryProfile) {
    TempDir dir;
    WriteFile(dir / "remote.json", R"({"upgrade_coeff_base_jump": 3})");
    const Result plain = Simulate(dir, "plain", "5");
    const Result tuned = Simulate(dir, "tuned", "5", {"--remote-settings", (dir / "remote.json").string()});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    ASSERT_EQ(tuned.exitCode, 0) << tuned.err;
    const auto a = CsvRows(ReadFile(dir / "plain" / "simulation.csv"));
    const auto b = CsvRows(ReadFile(dir / "tuned" / "simulation.csv"));
    ASSERT_EQ(a.size(), b.size());
    for (int profile = 0; profile < 3; ++profile) {
        // The row of a profile's first run: 1, 5 and 9 for profiles 0, 1 and 2. The tuned run must
        // beat the plain one by more than 10 metres.
        const std::size_t first = 1 + static_cast<std::size_t>(profile) * 4;
        EXPECT_GT(std::stod(b[first][2]), std::stod(a[first][2]) + 10)
            << "a stronger jetpack up-flight flies further, profile " << profile;
    }
}

// The exit code tells the two kinds of failure apart: 2 for arguments that are refused, 1 for a
// valid request whose output cannot be written.
TEST(Simulate, WrongValuesAndUnwritableOutputFail) {
    TempDir dir;
    EXPECT_EQ(RunBinary(dir, {"--simulate", "0"}).exitCode, 2);
    EXPECT_EQ(RunBinary(dir, {"--simulate", "x"}).exitCode, 2);
    // A regular file at the output path blocks the directory whatever rights the user has, so the
    // failure does not depend on permissions.
    WriteFile(dir / "file", "not a directory");
    const Result r = RunBinary(dir, {"--simulate", "1", "--runs", "1", "--out", (dir / "file").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("output directory"), std::string::npos) << r.err;
}

}  // namespace
