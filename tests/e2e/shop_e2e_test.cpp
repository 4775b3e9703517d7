// The skin shop through the liftoff binary: a scripted visit that takes free diamonds and buys a
// bike by the widgets' paths, and the autoplay bot spending diamonds, watching videos and taking
// item offers over many runs on the test ad network.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "BinaryRun.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ShopE2E : public e2etest::BinaryRun {
protected:
    int Analytics(const std::string& name, const std::string& placement = "") const {
        int n = 0;
        for (const json& j : Lines("analytics"))
            if (j["name"] == name && (placement.empty() || j["params"].value("placement", "") == placement))
                ++n;
        return n;
    }
};

TEST_F(ShopE2E, AScriptTakesFreeDiamondsAndBuysABikeByTheWidgetsPaths) {
    std::ofstream(dir_ + "/remote.json") << R"({"shop_visible_level": 0})";
    const std::string script =
        "1.5 click Canvas/MainMenu/Bottom/Shop\n"
        "2.5 click Canvas/Shop/Panel/Free\n"
        "2.8 click Canvas/Shop/Panel/Free\n"
        "3.1 click Canvas/Shop/Panel/Free\n"
        "3.4 click Canvas/Shop/Panel/Tabs/Bikes\n"
        "3.7 click Canvas/Shop/Panel/Bikes/Item1\n"
        "4.0 click Canvas/Shop/Close\n";
    ASSERT_EQ(Run("--ads test --max-seconds 5 --remote-settings " + dir_ + "/remote.json", script), 0);
    EXPECT_EQ(Analytics("video_ads_watch", "jewels"), 3);
    ASSERT_EQ(Analytics("skin_unlock"), 1);
    for (const json& j : Lines("analytics"))
        if (j["name"] == "skin_unlock") {
            EXPECT_EQ(j["params"]["type"], "bike");
            EXPECT_EQ(j["params"]["skin_num"], 1);
        }
    bool wornBike = false;
    for (const json& j : Lines("look")) wornBike = wornBike || j["bike"] == 1;
    EXPECT_TRUE(wornBike) << "a look line with the new bike";
    std::vector<bool> shown;
    for (const json& j : Lines("window"))
        if (j["name"] == "Shop") shown.push_back(j["visible"].get<bool>());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_TRUE(shown[shown.size() - 2]) << "opened";
    EXPECT_FALSE(shown.back()) << "and closed";
    EXPECT_EQ(StoredInt("bike_skin"), 1);
    EXPECT_EQ(StoredInt("diamonds"), 150 - 120);
}

// A hundred runs of the bot on the test ad network: it buys items, watches the free-diamonds and
// the item offers' videos, and the avatar's look changes with what it wears.
TEST_F(ShopE2E, TheBotBuysWearsAndTakesOffersOverAHundredRuns) {
    ASSERT_EQ(Run("--autoplay --runs 100 --ads test --max-seconds 6000"), 0);
    EXPECT_EQ(Lines("run").size(), 100u);
    EXPECT_GE(Analytics("skin_unlock"), 3);
    EXPECT_GE(Analytics("video_ads_watch", "jewels"), 5);
    const auto offers = Lines("offer");
    ASSERT_GE(offers.size(), 2u);
    std::set<std::string> types;
    for (const json& o : offers) {
        types.insert(o["type"].get<std::string>());
        EXPECT_GE(o["item"].get<int>(), 0);
    }
    EXPECT_GE(types.size(), 2u) << "the offer's type rotates";
    EXPECT_EQ(Analytics("video_ads_watch", "skin2"), static_cast<int>(offers.size())) << "each offer watched";
    std::set<int> jetpacks, chars, bikes;
    for (const json& l : Lines("look")) {
        jetpacks.insert(l["jetpack"].get<int>());
        chars.insert(l["char"].get<int>());
        bikes.insert(l["bike"].get<int>());
    }
    EXPECT_GE(jetpacks.size() + chars.size() + bikes.size(), 6u) << "the look changed in every category";
}

}  // namespace
