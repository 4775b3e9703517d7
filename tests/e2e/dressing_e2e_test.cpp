// The avatar's clothes through the liftoff binary, headless: what a stored profile wears, the
// autoplay bot trying hats on through the HATS button, the hat's flights, and bad stored
// numbers, all read from the trace and the stored profile.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks that the avatar wears what the profile stores, by writing numbers into the store, running
// the binary on it and studying the trace. Run returns the lines in the order they were written,
// which lets a test replay them and tie each look to the preference change before it, or each hat
// flight to its run. The calls share one profile under dir_, so Store comes before Run, and Stored
// is read once the binary has ended.
class DressingE2E : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/liftoff-dress-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        profile_ = dir_ + "/profile";
        fs::create_directories(profile_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The tutorial flag is written first, so a pair with the same key in values would replace it.
    void Store(std::initializer_list<std::pair<const char*, int>> values) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile_ + "/profile.db", error);
        ASSERT_TRUE(store) << error;
        store->SetInt("isTutorialPassed", 2);
        for (auto [key, value] : values) store->SetInt(key, value);
    }
    // -100 stands for both an absent key and a store that does not open. No test stores it, so
    // either case fails the comparison that uses it.
    int Stored(const char* key) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile_ + "/profile.db", error);
        return store ? store->GetInt(key, -100) : -100;
    }
    // All trace lines of the binary's run.
    std::vector<json> Run(const std::string& extra) {
        const std::string trace = dir_ + "/trace.jsonl";
        const std::string cmd = std::string(LIFTOFF_BINARY) +
                                " --headless --seed 4 --consent yes --max-seconds 900 " + "--profile-dir " +
                                profile_ + " --trace " + trace + " " + extra + " > " + dir_ + "/out.txt 2>&1";
        const int rc = std::system(cmd.c_str());
        // A bad exit is recorded without stopping, so the trace is still read and the caller's own
        // checks also report.
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << cmd;
        std::vector<json> lines;
        std::ifstream in(trace);
        // A malformed line throws here and fails the test, so the trace must be valid JSON
        // throughout.
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    // Reading a key of a const json object requires that the key exists, so every line passed in
    // must have "ev".
    static std::vector<json> Of(const std::vector<json>& lines, const std::string& ev) {
        std::vector<json> out;
        for (const json& j : lines)
            if (j["ev"] == ev) out.push_back(j);
        return out;
    }

    std::string dir_, profile_;
};

TEST_F(DressingE2E, TheBotTriesHatsOnAndEveryChangeShowsAndStays) {
    Store(
        {{"jetpack_skin", 4}, {"char_skin", 8}, {"bike_skin", 2}, {"hat_skins_opened", 3}, {"hat_skin", 1}});
    const auto lines = Run("--autoplay --runs 14");
    // The first look is what the profile stored, before the bot has changed a hat, so it is
    // compared with the numbers given to Store.
    const auto looks = Of(lines, "look");
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.front()["jetpack"], 4);
    EXPECT_EQ(looks.front()["char"], 8);
    EXPECT_EQ(looks.front()["bike"], 2);
    EXPECT_EQ(looks.front()["hat"], 1);
    EXPECT_EQ(looks.front()["parts"], json::array({0, 0, 0}));

    // The bot pressed the HATS button: the stored hat moved, and each move shows on the avatar.
    std::set<int> hatsWorn;
    for (const json& l : looks) hatsWorn.insert(l["hat"].get<int>());
    // The starting hat 1 is in the set too, so three distinct values mean at least two other hats
    // were worn.
    EXPECT_GE(hatsWorn.size(), 3u) << "the bot never tried hats on";
    // lastHat starts at the stored hat and follows each write. Only the first look after a write
    // is compared, and with the newest value: writes of 2 then 3 before one look require that look
    // to show 3.
    int lastHat = 1;
    bool pendingLook = false;
    for (const json& j : lines) {
        if (j["ev"] == "pref" && j["key"] == "hat_skin") {
            lastHat = j["value"];
            pendingLook = true;
        } else if (j["ev"] == "look" && pendingLook) {
            EXPECT_EQ(j["hat"], lastHat) << "at t=" << j["t"];
            pendingLook = false;
        }
    }
    EXPECT_EQ(Stored("hat_skin"), lastHat);

    // At most one flight of the hat per run, and never of the first hat.
    int flightsThisRun = 0, wornHat = 1;
    // The replay keeps the hat worn from the latest look and resets the count at each "run" line,
    // which closes a run. A second flight before that line raises the count to 2 and fails; a
    // flight while hat 0 is worn fails as well.
    for (const json& j : lines) {
        if (j["ev"] == "look") wornHat = j["hat"];
        if (j["ev"] == "run") flightsThisRun = 0;
        if (j["ev"] != "hat") continue;
        EXPECT_EQ(j["event"], "fly");
        EXPECT_NE(wornHat, 0);
        EXPECT_LE(++flightsThisRun, 1) << "at t=" << j["t"];
    }
    // With no flight in the trace the checks in the loop would pass without testing anything.
    EXPECT_FALSE(Of(lines, "hat").empty());
}

// All four numbers, 57, -4, 31 and 12, must come out as item 0 in the first look.
TEST_F(DressingE2E, BadStoredNumbersWearTheFirstItemsAndSayWhatIsMissing) {
    Store({{"jetpack_skin", 57}, {"char_skin", -4}, {"bike_skin", 31}, {"hat_skin", 12}});
    const auto lines = Run("--max-seconds 3");
    const auto looks = Of(lines, "look");
    ASSERT_FALSE(looks.empty());
    // The whole object is compared, so an extra or absent field fails too. The two times are
    // copied from the line itself, which leaves their values unchecked.
    EXPECT_EQ(looks.front(), (json{{"ev", "look"},
                                   {"t", looks.front()["t"]},
                                   {"rt", looks.front()["rt"]},
                                   {"jetpack", 0},
                                   {"char", 0},
                                   {"bike", 0},
                                   {"hat", 0},
                                   {"parts", {0, 0, 0}}}));
    std::set<std::string> logged;
    // The set drops repeated messages, and the search below accepts each text anywhere within a
    // message, so added details do not matter.
    for (const json& l : Of(lines, "log")) logged.insert(l["text"].get<std::string>());
    for (const char* text :
         {"MISSING JETPACK SKIN CONFIG", "MISSING BIKE SKIN CONFIG", "MISSING HAT CONFIG"}) {
        bool found = false;
        for (const std::string& l : logged) found = found || l.find(text) != std::string::npos;
        EXPECT_TRUE(found) << text;
    }
    // Nothing the player stored is overwritten by the fallback.
    EXPECT_EQ(Stored("jetpack_skin"), 57);
}

}  // namespace
