/*
 * Runs a timed script against a scene through the headless driver, then compares the traced ad
 * events with the exact order expected. The click at 0.5 s lets the consent flow finish, its
 * callback starts the ads, and the two videos asked for later end in different ways.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestScene.h"
#include "app/HeadlessDriver.h"
#include "app/Script.h"
#include "platform/core/SettableClock.h"
#include "platform/services/ConsentManager.h"
#include "services/ADs.h"
#include "services/UserConsentManager.h"

using ::testing::ElementsAre;

namespace {

// The headless script answers the consent question by a click and the videos by "ad-close"
// and "ad-watch", through the real driver.
TEST(ServicesScript, ScriptActionsAnswerTheConsentDialogAndTheVideos) {
    servicestest::Profile profile;
    const auto dir = servicestest::FreshDir("script");
    std::vector<std::string> events;
    int rewards = 0;
    {
        servicestest::ServicesScene s(dir, "fill=1,fail=0,load=1,video=2", "ask", true, true);
        std::string error;
        auto script = liftoff::Script::Parse(
            "0.5 click Services/UI/Consent/Screen/Panel/Accept\n"
            "3 ad-close\n"
            "6 ad-watch\n",
            error);
        ASSERT_TRUE(script) << error;
        bool started = false;
        // Ads start only inside this callback, so no ad event can come before the consent answer.
        UserConsentManager::Instance->StartFlow([&] {
            ADs::UserConsent(UserConsentManager::Instance->GdprConsent());
            ADs::Init(ADType::Rewarded, true, nullptr);
            started = true;
        });
        engine::SettableClock clock(engine::DateTime(2024, 5, 1, 12, 0, 0), 1000);
        liftoff::HeadlessDriver driver(s.scene, clock, {60, 12, 540, 960});
        driver.SetScript(std::move(*script));
        // Frame times need not hit 2 or 5 exactly, so each request has a window of 0.02 s.
        driver.afterFrame = [&](double t) {
            // Ask for a video at 2 s and again at 5 s, as a screen's button would.
            if ((t >= 2 && t < 2.02) || (t >= 5 && t < 5.02)) ADs::ShowRewardedVideo([&](int) { ++rewards; });
        };
        driver.Run();
        EXPECT_TRUE(started);
        EXPECT_TRUE(UserConsentManager::Instance->GdprConsent());
        // Copied out here because the scene and its trace end with this block.
        for (auto& j : s.Traced("ad")) events.push_back(j["event"].get<std::string>());
    }
    // The video shown at 2 s is closed at 3 s and pays nothing; the one shown at 5 s is watched
    // and pays once.
    EXPECT_EQ(rewards, 1);
    // Revenue follows each showing, even the one closed early, while "reward" appears only for the
    // watched one. After each "hidden" the next video is loaded, so the list ends with "loaded".
    EXPECT_THAT(events, ElementsAre("init", "load", "loaded", "shown", "revenue", "hidden", "load", "loaded",
                                    "shown", "revenue", "reward", "hidden", "load", "loaded"));
    std::filesystem::remove_all(dir);
}

}  // namespace
