/*
 * Puts the native rating component and the rating window into a bare scene and records what
 * reaches the browser opener, so no real browser starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Browser.h"
#include "profile/Stats.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"
#include "ui/NativeRateInApp.h"
#include "ui/WndRateUS.h"

namespace {

// The desktop has no store review dialog: five stars open the store page through the opener,
// fewer stars open nothing, and the launched-dialog mark never appears.
TEST(RateUsStars, FiveStarsOpenTheStorePageWithoutAReviewDialog) {
    testsupport::ResetScope reset;
    testsupport::PrefsScope prefs;
    std::vector<std::vector<std::string>> opened;
    engine::Browser::SetOpener([&](const std::vector<std::string>& argv) {
        opened.push_back(argv);
        return true;
    });
    {
        // The inner block destroys the scene while the recording opener is still installed.
        engine::Scene scene;
        WndRateUS* wnd = nullptr;
        scene.Build([&](engine::Scene& s) {
            s.CreateGameObject("NativeRateInApp")->AddComponent<NativeRateInApp>();
            wnd = s.CreateGameObject("RateUs")->AddComponent<WndRateUS>();
        });
        EXPECT_FALSE(NativeRateInApp::CanRateInApp());
        EXPECT_FALSE(NativeRateInApp::ShowRate());
        // Five comes last, so the list still holds its call for the checks after the loop.
        for (const int stars : {4, 5}) {
            opened.clear();
            wnd->m_starsRate = stars;
            wnd->onClickRateUS();
            ASSERT_EQ(opened.size(), stars == 5 ? 1u : 0u) << stars;
        }
        ASSERT_FALSE(opened.empty());
        // The address is the last argument of the command, and only its store path is compared.
        EXPECT_NE(opened[0].back().find("/store/apps/details?id="), std::string::npos);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("ntv_rate_us"));
    }
    // The opener refers to the local list, so it must be removed before that list goes out of
    // scope.
    engine::Browser::SetOpener(nullptr);
}

}  // namespace
