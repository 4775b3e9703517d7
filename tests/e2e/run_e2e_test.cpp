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
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class RunE2E : public ::testing::Test {
protected:
    std::string Profile(const std::string& name) const { return dir_ / name; }

    // A profile whose tutorial has been passed, as after the first two runs of a player.
    void SeasonedProfile(const std::string& profile) {
        fs::create_directories(profile);
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile + "/profile.db", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("isTutorialPassed", 2);
    }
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
                          " --uptime 1000 --max-seconds 600 --profile-dir " + profile + " " + extra;
        if (!script.empty()) {
            const std::string path = profile + ".script";
            std::ofstream(path) << script;
            cmd += " --script " + path;
        }
        if (!trace.empty()) cmd += " --trace " + trace;
        cmd += " > " + profile + ".out 2>&1";
        const int rc = std::system(cmd.c_str());
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    static std::vector<json> Lines(const std::string& trace, const std::string& ev) {
        std::vector<json> out;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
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

    testsupport::TempDir dir_{"e2e"};
};

// The loading window covers the screen until about 0.62 s; the ride starts with a tap at 0.8 s
// in the middle of the menu, where no widget is. The perfect launch zone is then crossed from
// about 3.77 s to 4.05 s, the early one from 3.45 s.
constexpr const char* kPerfect = "0.8 tap\n3.9 down\n";
constexpr const char* kWeak = "0.8 tap\n3.6 down\n";

TEST_F(RunE2E, APerfectTapFliesFartherThanATapInAWeakerZone) {
    double distance[2] = {};
    const char* scripts[2] = {kPerfect, kWeak};
    for (int i = 0; i < 2; ++i) {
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
        EXPECT_FLOAT_EQ(steps.back()["factor"].get<float>(), i == 0 ? 1.0f : tuning::kLaunchZones[0].factor);
    }
    EXPECT_GT(distance[0], distance[1] + 5) << "perfect " << distance[0] << " weak " << distance[1];
    EXPECT_GT(distance[1], 2);
}

TEST_F(RunE2E, ATouchBeforeTheLaunchZonesCrashesScoresZeroAndCountsTheRun) {
    const std::string profile = Profile("early");
    SeasonedProfile(profile);
    const std::string trace = profile + ".jsonl";
    ASSERT_EQ(Run(profile, "--runs 1", "0.8 tap\n2.9 tap\n", trace), 0) << Slurp(profile + ".out");
    const auto runs = Lines(trace, "run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0]["crashed"].get<bool>());
    EXPECT_EQ(runs[0]["score"].get<int>(), 0);
    EXPECT_EQ(runs[0]["level"].get<int>(), 2);
    EXPECT_EQ(StoredInt(profile, "curr_level", 1), 2);
    bool early = false;
    for (const auto& l : Lines(trace, "log"))
        early = early || l["text"].get<std::string>().rfind("Early Jump - ", 0) == 0;
    EXPECT_TRUE(early);
}

// Autoplay goes through the real screens: every run ends in the game-over window and the menu
// comes back before the next one starts; the rate-us window, offered once the player has played
// a minute and reached level 12, is closed on the way.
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
    EXPECT_FLOAT_EQ(StoredFloat(profile, "maxFly"), static_cast<float>(best));

    // Window lines in order: the game over shows once per run, always after the menu was back.
    int gameOvers = 0;
    bool menuBack = true, rateUsShown = false, rateUsClosed = false;
    for (const auto& w : Lines(trace, "window")) {
        const std::string name = w["name"].get<std::string>();
        const bool visible = w["visible"].get<bool>();
        if (name == "MainMenu" && visible) menuBack = true;
        if (name == "GameOver" && visible) {
            EXPECT_TRUE(menuBack) << "game over " << gameOvers << " without the menu before it";
            menuBack = false;
            ++gameOvers;
        }
        if (name == "RateUs") {
            rateUsClosed = rateUsClosed || (rateUsShown && !visible);
            rateUsShown = rateUsShown || visible;
        }
    }
    EXPECT_EQ(gameOvers, 20);
    EXPECT_TRUE(rateUsShown);
    EXPECT_TRUE(rateUsClosed);
}

// The bot spends the coins it takes on the upgrades, so later runs fly clearly farther.
TEST_F(RunE2E, AutoplayBuysUpgradesAndLaterRunsFlyFarther) {
    const std::string profile = Profile("upgrades");
    const std::string trace = profile + ".jsonl";
    ASSERT_EQ(Run(profile, "--autoplay --runs 30", "", trace), 0) << Slurp(profile + ".out");
    const auto runs = Lines(trace, "run");
    ASSERT_EQ(runs.size(), 30u);
    double first = 0, last = 0;
    for (int i = 0; i < 10; ++i) {
        first += runs[static_cast<std::size_t>(i)]["distance"].get<double>() / 10;
        last += runs[static_cast<std::size_t>(20 + i)]["distance"].get<double>() / 10;
    }
    EXPECT_GT(last, first * 1.25) << "first ten " << first << " m, last ten " << last << " m";
    const int levels = StoredInt(profile, "firstJumpDistanceLevel", 1) +
                       StoredInt(profile, "forwardVelocityLevel", 1) + StoredInt(profile, "cashLevel", 1);
    EXPECT_GE(levels, 3 + 3) << "upgrades bought";
    // Every purchase was paid in coins (the balance never went below zero), none with a video.
    for (const auto& p : Lines(trace, "pref"))
        if (p["key"] == "num_coins") {
            EXPECT_GE(p["value"].get<int>(), 0);
        }
    for (const auto& ad : Lines(trace, "ad")) EXPECT_NE(ad["event"], "shown");
}

// Quitting and coming back an hour later opens the offline earnings window with the capped
// amount (200 coins at cash level 1); the bot takes them with the plain button.
TEST_F(RunE2E, ComingBackAnHourLaterPaysTheCappedOfflineEarnings) {
    const std::string profile = Profile("offline");
    SeasonedProfile(profile);
    ASSERT_EQ(Run(profile, "", "2 quit\n"), 0) << Slurp(profile + ".out");
    ASSERT_EQ(StoredInt(profile, "num_coins", 0), 0);
    const std::string trace = profile + ".jsonl";
    ASSERT_EQ(Run(profile, "--autoplay --runs 1 --device-time 2026-01-01T13:00:00", "", trace), 0)
        << Slurp(profile + ".out");
    bool shown = false, taken = false;
    for (const auto& w : Lines(trace, "window"))
        if (w["name"] == "OfflineMoney") {
            taken = taken || (shown && !w["visible"].get<bool>());
            shown = shown || w["visible"].get<bool>();
        }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(taken);
    std::vector<int> coins;
    for (const auto& p : Lines(trace, "pref"))
        if (p["key"] == "num_coins") coins.push_back(p["value"].get<int>());
    ASSERT_FALSE(coins.empty());
    EXPECT_EQ(coins.front(), 200);
    ASSERT_EQ(Lines(trace, "run").size(), 1u) << "the run starts once the window is closed";
}

// The same seed and input give the same trace byte for byte, scripted or played by the bot.
TEST_F(RunE2E, TheSameSeedAndInputGiveTheSameTrace) {
    struct Case {
        const char* name;
        const char* args;
        const char* script;
    };
    for (const Case& c : {Case{"script", "--runs 1", kPerfect}, Case{"bot", "--autoplay --runs 2", ""}}) {
        std::string traces[2];
        for (int i = 0; i < 2; ++i) {
            const std::string profile = Profile(std::string(c.name) + std::to_string(i));
            SeasonedProfile(profile);
            traces[i] = profile + ".jsonl";
            ASSERT_EQ(Run(profile, c.args, c.script, traces[i]), 0) << c.name;
        }
        const std::string a = Slurp(traces[0]), b = Slurp(traces[1]);
        EXPECT_GT(a.size(), 10000u) << c.name;
        EXPECT_TRUE(a == b) << c.name << ": traces differ";
    }
}

// The late game (level 1000, every flight upgrade at 230): a flight of tens of kilometres at
// speeds where the rows of targets fall behind the avatar and are left out of play. The same
// seed still gives the same trace byte for byte.
TEST_F(RunE2E, ALateGameFlightGivesTheSameTraceForTheSameSeed) {
    std::string traces[2];
    for (int i = 0; i < 2; ++i) {
        const std::string profile = Profile("late" + std::to_string(i));
        SeasonedProfile(profile);
        {
            std::string error;
            auto store = engine::SqlitePreferenceStore::Open(profile + "/profile.db", error);
            ASSERT_TRUE(store) << error;
            store->SetInt("curr_level", 1000);
            for (const char* key : {"firstJumpDistanceLevel", "forwardVelocityLevel", "parachuteLevel"})
                store->SetInt(key, 230);
        }
        traces[i] = profile + ".jsonl";
        ASSERT_EQ(Run(profile, "--autoplay --runs 1", "", traces[i]), 0);
    }
    const std::vector<json> runs = Lines(traces[0], "run");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GT(runs[0].value("distance", 0.0), 20000.0) << "a late game's flight";
    EXPECT_TRUE(Slurp(traces[0]) == Slurp(traces[1])) << "traces differ";
}

}  // namespace
