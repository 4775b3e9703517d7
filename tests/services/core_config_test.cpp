/*
 * Feeds CoreConfig a services.json from a temporary folder, then checks the values it ends up
 * with, the result of Load and the lines it logs. The values are static and outlive a test, so the
 * fixture puts the defaults back afterwards. A missing file counts as success, while a rejected
 * entry or an unreadable file makes Load return false.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ServicesTestScene.h"
#include "platform/core/Log.h"
#include "services/CoreConfig.h"

using ::testing::HasSubstr;

namespace {

class CoreConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = servicestest::FreshDir("config");
        // The sink captures this fixture, so TearDown has to remove it by its id before the
        // fixture is destroyed.
        sinkId =
            engine::Log::AddSink([this](engine::Log::Level, std::string_view l) { log.emplace_back(l); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sinkId);
        CoreConfig::ResetToDefaults();
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before Load
    // reads it. A second call replaces the earlier text.
    void Write(const std::string& text) { std::ofstream(dir / "services.json") << text; }
    std::filesystem::path dir;
    std::vector<std::string> log;
    int sinkId = 0;
};

TEST_F(CoreConfigTest, TheBuiltInValuesHaveTheFormsTheServicesAccept) {
    EXPECT_TRUE(CoreConfig::Load(dir.string()));  // no file: built-in values, quietly
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(CoreConfig::AppsFlyerKey.size(), 22u);
    EXPECT_EQ(CoreConfig::AppID_IOS.size(), 10u);
    EXPECT_EQ(CoreConfig::MetricaApiKey.size(), 36u);
    EXPECT_EQ(CoreConfig::AdSdkKey.size(), 86u);
    EXPECT_EQ(CoreConfig::RewardedAdUnitId.size(), 16u);
    EXPECT_EQ(CoreConfig::GetMyURL(), "https://play.google.com/store/apps/details?id=org.liftoff.game");
}

TEST_F(CoreConfigTest, AFileReplacesWellFormedValuesAndReportsTheRest) {
    // Two entries are good and four are not: "short" has 5 characters instead of 22, the app id
    // has ten digits but is a JSON number, the iOS bundle contains "&" and "=", and one key is
    // unknown. Load returns false, yet the good entries still take effect.
    Write(R"({"BundleAndroid": "com.example.jump", "AppsFlyerKey": "short", "AppID_IOS": 1234567890,
              "RewardedAdUnitId": "00112233445566ff", "Nonsense": "x",
              "BundleIOS": "evil.app&id=other"})");
    EXPECT_FALSE(CoreConfig::Load(dir.string()));
    EXPECT_EQ(CoreConfig::BundleAndroid, "com.example.jump");
    EXPECT_EQ(CoreConfig::RewardedAdUnitId, "00112233445566ff");
    EXPECT_EQ(CoreConfig::AppsFlyerKey, CoreConfig::Defaults::AppsFlyerKey);
    EXPECT_EQ(CoreConfig::AppID_IOS, CoreConfig::Defaults::AppID_IOS);  // a number is not a text
    EXPECT_EQ(CoreConfig::BundleIOS, CoreConfig::Defaults::BundleIOS);
    EXPECT_EQ(CoreConfig::GetMyURL(), "https://play.google.com/store/apps/details?id=com.example.jump");
    std::string all;
    // Joined into one text, so the checks depend neither on the order of the reports nor on how
    // they are split into lines.
    for (auto& l : log) all += l + "\n";
    EXPECT_THAT(all, HasSubstr("AppsFlyerKey must be 22 letters or digits"));
    EXPECT_THAT(all, HasSubstr("AppID_IOS must be 10 digits"));
    EXPECT_THAT(all, HasSubstr("BundleIOS must be"));
    EXPECT_THAT(all, HasSubstr("unknown key \"Nonsense\""));

    // Loading again without the file goes back to the built-in values.
    std::filesystem::remove(dir / "services.json");
    EXPECT_TRUE(CoreConfig::Load(dir.string()));
    EXPECT_EQ(CoreConfig::BundleAndroid, CoreConfig::Defaults::BundleAndroid);
}

TEST_F(CoreConfigTest, ACorruptFileKeepsTheBuiltInValues) {
    for (const char* text : {"{not json", "[1, 2]", ""}) {
        Write(text);
        // Drops the lines of the previous text, so the count of one below belongs to this Load
        // alone.
        log.clear();
        EXPECT_FALSE(CoreConfig::Load(dir.string())) << text;
        EXPECT_EQ(CoreConfig::AdSdkKey, CoreConfig::Defaults::AdSdkKey) << text;
        // Stops the test here when nothing was logged, as log[0] is read next.
        ASSERT_EQ(log.size(), 1u) << text;
        EXPECT_THAT(log[0], HasSubstr("not a JSON object")) << text;
    }
}

}  // namespace
