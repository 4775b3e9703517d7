// Remote tuning values held to their ranges whatever the server sends.
#include "profile/RemoteLimits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"

namespace {
// A service loaded with `values`, read through the game's getters.
struct RemoteFixture : testing::Test {
    engine::MemoryPreferenceStore store;
    engine::RemoteSettings remote;
    std::string path = testing::TempDir() + "/remote_limits_test.json";
    void SetUp() override {
        engine::PlayerPrefs::Install(&store);
        engine::RemoteSettings::Install(&remote);
        Stats::ResetInstance();
    }
    void TearDown() override {
        engine::RemoteSettings::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
        std::remove(path.c_str());
    }
    // Writes the values out as JSON because the service takes a file path, not a document. The
    // file is closed before Start so that the buffered text is on disk when the service opens it.
    void Load(const nlohmann::json& values) {
        FILE* f = std::fopen(path.c_str(), "w");
        const std::string text = values.dump();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        remote.Start(path, "");
        remote.Pump();
    }
};
}  // namespace

TEST(RemoteLimits, EveryDefaultLiesInItsRange) {
    for (auto* r = RemoteLimits::begin(); r != RemoteLimits::end(); ++r) {
        EXPECT_LE(r->min, r->def) << r->key;
        EXPECT_LE(r->def, r->max) << r->key;
        // A prefix row covers a family of keys, so it is probed with a made-up suffix:
        // "jewels_bike_" becomes "jewels_bike_3". Comparing the returned pointer with r, not just
        // with null, also catches a row hidden behind another that matches the same key.
        EXPECT_EQ(RemoteLimits::Find(r->prefix ? std::string(r->key) + "3" : std::string(r->key)), r)
            << r->key;
    }
    EXPECT_EQ(RemoteLimits::Find("jewels_bike_"), nullptr) << "a prefix alone is no key";
    EXPECT_EQ(RemoteLimits::Find("url_instargam"), nullptr);
}

TEST_F(RemoteFixture, HostileValuesAreClampedAndSaneOnesPass) {
    // The extremes of int and float sit beside ordinary values, so both the clamping and the
    // pass-through show. The escape \xd1\x81 is the UTF-8 form of the Cyrillic letter that looks
    // like a Latin c, and it ends there only because h is not a hex digit.
    Load({{"jewels_per_day", INT_MAX},
          {"upgrade_coeff_base_rocket", 0},
          {"upgrade_coeff_rocket", -1},
          {"upgrade_coeff_jump", FLT_MAX},
          {"upgrade_coeff_base_jump", -FLT_MAX},
          {"upgrade_price_jump", INT_MIN},
          {"hats_interval", 600},
          {"jewels_\xd1\x81har_4", 2000000000},
          {"not_ours", 123456789}});
    EXPECT_EQ(Stats::GetRemoteInt("jewels_per_day", 10), 1000);
    EXPECT_FLOAT_EQ(Stats::GetRemoteFloat("upgrade_coeff_base_rocket", 1), 0.1f);
    EXPECT_FLOAT_EQ(Stats::GetRemoteFloat("upgrade_coeff_rocket", 2.25f), 0);
    EXPECT_FLOAT_EQ(Stats::GetRemoteFloat("upgrade_coeff_jump", 2.1f), 10);
    EXPECT_FLOAT_EQ(Stats::GetRemoteFloat("upgrade_coeff_base_jump", 1), 0.1f);
    EXPECT_EQ(Stats::GetRemoteInt("upgrade_price_jump", 250), 1);
    EXPECT_EQ(Stats::GetRemoteInt("hats_interval", 300), 600);
    EXPECT_EQ(Stats::GetRemoteInt("jewels_\xd1\x81har_4", 90), 1000000);
    // A key with no row in the table passes through unclamped.
    EXPECT_EQ(Stats::GetRemoteInt("not_ours", 0), 123456789);
    EXPECT_EQ(Stats::GetRemoteInt("upgrade_price_offline", 250), 250) << "a missing key reads its default";
}
