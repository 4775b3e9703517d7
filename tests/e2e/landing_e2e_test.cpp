// Landings of many autoplay runs through the liftoff binary, at several upgrade levels: each
// landing sounds once and brakes the rider, and the slide after it stays within what the
// braking gives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Landing {
    int falls = 0;     // "fall" sounds during the run
    double speed = 0;  // m/s of the pelvis in the step before touchdown
    double later = 0;  // highest pelvis speed 0.3 s to 1 s after touchdown
    double slide = 0;  // m from touchdown to the run's distance
    bool crashed = false;
    bool touched = false;  // a touchdown was seen
};

double Length(const json& v) {
    const double x = v[0].get<double>(), y = v[1].get<double>(), z = v[2].get<double>();
    return std::sqrt(x * x + y * y + z * z);
}

// Splits a trace into runs: the steps and sounds before each "run" line.
std::vector<Landing> Landings(const std::string& trace) {
    std::vector<Landing> out;
    std::vector<json> steps;
    int falls = 0;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        const std::string ev = j.value("ev", "");
        if (ev == "step") {
            steps.push_back(std::move(j));
        } else if (ev == "sound" && j.value("name", "") == "fall") {
            ++falls;
        } else if (ev == "run") {
            Landing l;
            l.falls = falls;
            l.crashed = j["crashed"].get<bool>();
            for (std::size_t i = 1; i < steps.size(); ++i) {
                if (!steps[i]["grounded"].get<bool>() || steps[i]["over"].get<bool>()) continue;
                l.touched = true;
                // The touchdown speed: a target hit in the last frames of the flight can leave
                // the last airborne sample below the speed the rider lands with.
                l.speed = std::max(Length(steps[i - 1]["vel"]), Length(steps[i]["vel"]));
                for (std::size_t k = i + 15; k < std::min(steps.size(), i + 50); ++k)
                    l.later = std::max(l.later, Length(steps[k]["vel"]));
                l.slide = j["distance"].get<double>() - steps[i]["dist"].get<double>();
                break;
            }
            out.push_back(l);
            steps.clear();
            falls = 0;
        }
    }
    return out;
}

class LandingE2E : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/liftoff-landing-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A profile past the tutorial with the launch and the jetpack at `level`.
    void Profile(int level) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(dir_ + "/profile.db", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("isTutorialPassed", 2);
        store->SetInt("firstJumpDistanceLevel", level);
        store->SetInt("forwardVelocityLevel", level);
    }
    std::vector<Landing> Play(int runs) {
        const std::string trace = dir_ + "/trace.jsonl";
        const std::string cmd = std::string(LIFTOFF_BINARY) + " --headless --seed 5 --autoplay --runs " +
                                std::to_string(runs) + " --max-seconds 100000 --profile-dir " + dir_ +
                                " --trace " + trace + " > " + dir_ + "/out.txt 2>&1";
        const int rc = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0);
        return Landings(trace);
    }
    std::string dir_;
};

TEST_P(LandingE2E, EveryLandingSoundsOnceBrakesAndEndsItsSlide) {
    const int level = GetParam();
    Profile(level);
    const std::vector<Landing> runs = Play(60);
    ASSERT_EQ(runs.size(), 60u);
    int landed = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Landing& l = runs[i];
        if (l.crashed || !l.touched) continue;
        ++landed;
        SCOPED_TRACE("run " + std::to_string(i) + " at " + std::to_string(l.speed) + " m/s");
        EXPECT_EQ(l.falls, 1);
        // The landing scales the speed by 1 - 0.8 f (f = speed / 250, at most 1) and sets the
        // drag to f + 0.5: a fast landing keeps at most that share of its speed (a bounce off
        // a target may add a little)...
        const double f = std::min(l.speed / 250, 1.0);
        const double kept = l.speed * (1 - 0.8 * f);
        if (l.speed > 60) EXPECT_LT(l.later, kept + 5);
        // ...and slides at most about what that speed carries against that drag, plus a few
        // metres of tumbling.
        EXPECT_LT(l.slide, kept / (f + 0.5) + 10);
    }
    EXPECT_GT(landed, 50);
}

INSTANTIATE_TEST_SUITE_P(UpgradeLevels, LandingE2E, ::testing::Values(1, 5, 10, 20));

}  // namespace
