// Whole runs through the liftoff binary, headless: scripted touches, autoplay, the stored
// profile afterwards, and the trace.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "content/Tuning.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Tests launch the binary as a child process and judge it by what it leaves on disk: a trace of
// one JSON object per line, the redirected output and the SQLite profile. All of it lies under
// dir_, a temporary directory made for each test, and a profile's path is also the stem of its
// script, output and trace names. A seasoned profile has to be written before Run, and stored
// values are read after it, since std::system blocks until the child has ended. Seed, device time
// and uptime are fixed so that a run can be repeated.
class RunE2E : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/liftoff-e2e-XXXXXX";
        // mkdtemp replaces the X's in place, so the template has to be a writable array, not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through ec instead of throwing, so
        // cleanup cannot fail a test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Profile(const std::string& name) const { return (fs::path(dir_) / name).string(); }

    // A profile whose tutorial has been passed, as after the first two runs of a player.
    void SeasonedProfile(const std::string& profile) {
        // The directory has to exist first, because the database file is opened inside it.
        fs::create_directories(profile);
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile + "/profile.db", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("isTutorialPassed", 2);
    }
    // EXPECT is used because a fatal ASSERT cannot appear in a function that returns a value. A
    // store that fails to open therefore marks the test failed and still yields def.
    int StoredInt(const std::string& profile, const std::string& key, int def) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile + "/profile.db", error);
        EXPECT_TRUE(store) << error;
        return store ? store->GetInt(key, def) : def;
    }
    float StoredFloat(const std::string& profile, const std::string& key) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile + "/profile.db", error);
        EXPECT_TRUE(store) << error;
        return store ? store->GetFloat(key, -1) : -1;
    }

    // Runs the binary headless; returns its exit status.
    int Run(const std::string& profile, const std::string& extra, const std::string& script = "",
            const std::string& trace = "") {
        std::string cmd = std::string(LIFTOFF_BINARY) +
                          " --headless --seed 11 --device-time 2026-01-01T12:00:00" +
                          " --uptime 1000 --max-seconds 400 --profile-dir " + profile + " " + extra;
        if (!script.empty()) {
            // The script lies beside the profile directory, not in it. The temporary stream closes
            // at the end of its statement, so the text is on disk before the binary starts.
            const std::string path = profile + ".script";
            std::ofstream(path) << script;
            cmd += " --script " + path;
        }
        if (!trace.empty()) cmd += " --trace " + trace;
        cmd += " > " + profile + ".out 2>&1";
        const int rc = std::system(cmd.c_str());
        // std::system returns a wait status, not an exit code. Anything but a normal exit becomes
        // -1, which lies outside the 0 to 255 of real exit codes.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static std::vector<json> Lines(const std::string& trace, const std::string& ev) {
        std::vector<json> out;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a malformed line gives a discarded value and is skipped; an
            // object without "ev" reads as "" and matches no event asked for.
            json j = json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("ev", "") == ev) out.push_back(j);
        }
        return out;
    }
    static std::string Slurp(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_;
};

// The ride starts with a tap at 0.5 s; the perfect launch zone is crossed from about 3.47 s to
// 3.75 s, the early one from 3.15 s.
constexpr const char* kPerfect = "0.5 tap\n3.6 down\n";
constexpr const char* kWeak = "0.5 tap\n3.3 down\n";

TEST_F(RunE2E, APerfectTapFliesFartherThanATapInAWeakerZone) {
    double distance[2] = {};
    const char* scripts[2] = {kPerfect, kWeak};
    for (int i = 0; i < 2; ++i) {
        // Each launch gets its own profile, so the second does not start from progress the first
        // one stored.
        const std::string profile = Profile(i == 0 ? "perfect" : "weak");
        SeasonedProfile(profile);
        const std::string trace = profile + ".jsonl";
        ASSERT_EQ(Run(profile, "--runs 1", scripts[i], trace), 0) << Slurp(profile + ".out");
        const auto runs = Lines(trace, "run");
        ASSERT_EQ(runs.size(), 1u) << Slurp(profile + ".out");
        EXPECT_FALSE(runs[0]["crashed"].get<bool>());
        distance[i] = runs[0]["distance"].get<double>();
        const auto steps = Lines(trace, "step");
        ASSERT_FALSE(steps.empty());
        // The last step holds the factor the run ended with: 1 for the perfect zone, the first
        // table entry for the early one.
        EXPECT_FLOAT_EQ(steps.back()["factor"].get<float>(), i == 0 ? 1.0f : tuning::kLaunchZones[0].factor);
    }
    EXPECT_GT(distance[0], distance[1] + 5) << "perfect " << distance[0] << " weak " << distance[1];
    EXPECT_GT(distance[1], 2);
}

TEST_F(RunE2E, ATouchBeforeTheLaunchZonesCrashesScoresZeroAndCountsTheRun) {
    const std::string profile = Profile("early");
    SeasonedProfile(profile);
    const std::string trace = profile + ".jsonl";
    ASSERT_EQ(Run(profile, "--runs 1", "0.5 tap\n2.6 tap\n", trace), 0) << Slurp(profile + ".out");
    const auto runs = Lines(trace, "run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0]["crashed"].get<bool>());
    EXPECT_EQ(runs[0]["score"].get<int>(), 0);
    EXPECT_EQ(runs[0]["level"].get<int>(), 2);
    EXPECT_EQ(StoredInt(profile, "curr_level", 1), 2);
    // The text after the prefix is left open: rfind with position 0 matches only at the start of
    // the line.
    bool early = false;
    for (const auto& l : Lines(trace, "log"))
        early = early || l["text"].get<std::string>().rfind("Early Jump - ", 0) == 0;
    EXPECT_TRUE(early);
}

// This profile is not seasoned, so no tutorial flag is stored beforehand. The level in each run
// line is the one after the run: index 0 shows 2, index 19 shows 21, which is also what curr_level
// must hold at the end.
TEST_F(RunE2E, TwentyAutoplayRunsEndRaiseTheLevelAndKeepTheBestDistance) {
    const std::string profile = Profile("auto");
    const std::string trace = profile + ".jsonl";
    ASSERT_EQ(Run(profile, "--autoplay --runs 20", "", trace), 0) << Slurp(profile + ".out");
    const auto runs = Lines(trace, "run");
    ASSERT_EQ(runs.size(), 20u);
    double best = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i]["level"].get<int>(), static_cast<int>(i) + 2);
        EXPECT_FALSE(runs[i]["crashed"].get<bool>()) << "run " << i;
        best = std::max(best, runs[i]["distance"].get<double>());
    }
    EXPECT_GT(best, 20);
    EXPECT_EQ(StoredInt(profile, "curr_level", 0), 21);
    // The trace gives the distance as a double but the store keeps a float, so the best is
    // narrowed before comparing.
    EXPECT_FLOAT_EQ(StoredFloat(profile, "maxFly"), static_cast<float>(best));
}

TEST_F(RunE2E, TheSameSeedAndScriptGiveTheSameTrace) {
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        // Two new profiles give both runs the same starting state; a shared one would carry the
        // first run's results into the second.
        const std::string profile = Profile("same" + std::to_string(i));
        SeasonedProfile(profile);
        traces[i] = profile + ".jsonl";
        ASSERT_EQ(Run(profile, "--runs 1", kPerfect, traces[i]), 0);
    }
    const std::string a = Slurp(traces[0]), b = Slurp(traces[1]);
    // Slurp returns an empty string for a file it cannot open, so without a minimum size two
    // absent traces would count as equal.
    EXPECT_GT(a.size(), 10000u);
    EXPECT_TRUE(a == b) << "traces differ";
}

}  // namespace
