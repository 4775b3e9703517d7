/*
 * Drives the settings switches and the star rating as a player would, by clicking widget paths,
 * and checks the stored values, the live sound flag and the ad debugger. Opening the settings and
 * flipping switches also adds to a running sum, and one exact total opens the debugger early in a
 * session. The world's clock therefore matters: a test either runs past that early period or stays
 * inside it on purpose.
 */
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "fx/SoundsMan.h"
#include "platform/services/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Toggle.h"
#include "services/ServicesHost.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "ui/wndSettings.h"

namespace {

using uitest::UiWorld;

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.Frame();
        settings = w.hub->m_mainMenu->m_settings.get();
    }
    bool Click(const char* path) { return engine::EventSystem::current()->ClickPath(path); }
    bool DebuggerOpen() { return ServicesHost::Instance->ads().debuggerVisible(); }
    UiWorld w;
    wndSettings* settings = nullptr;
};

TEST_F(Settings, SwitchesAreStoredAndShownAtTheNextOpen) {
    w.Run(21);  // past the hidden gesture
    w.hub->m_mainMenu->onClickSettings();
    ASSERT_TRUE(Click("Canvas/Settings/Card/Sound/Box"));
    EXPECT_TRUE(Stats::muteSFX());
    // A switch has to change both the stored setting and the flag that the sound code reads.
    EXPECT_TRUE(SoundsMan::m_sfxMute);
    ASSERT_TRUE(Click("Canvas/Settings/Card/Sound/Box"));
    EXPECT_FALSE(Stats::muteSFX());
    ASSERT_TRUE(Click("Canvas/Settings/Card/Vibration/Box"));
    EXPECT_TRUE(Stats::muteVibro());
    settings->Hide();
    // The widget is put out of step with the store, without its handler running, so a correct
    // state after reopening can only have been read from the store.
    settings->m_vibroMute->SetIsOnWithoutNotify(false);
    w.hub->m_mainMenu->onClickSettings();
    EXPECT_TRUE(settings->m_vibroMute->isOn());
    EXPECT_FALSE(settings->m_sfxMute->isOn());
    EXPECT_FALSE(DebuggerOpen());
}

TEST_F(Settings, HiddenGestureOpensTheAdDiagnosticsOnlyEarlyAndOnlyOnItsExactSum) {
    const auto toggles = [&](const char* path, int n) {
        for (int i = 0; i < n; ++i) Click(path);
    };
    // What a player does when trying the switches: open, each a few times, in any order.
    w.hub->m_mainMenu->onClickSettings();
    // Opening counts 250, a sound flip 10 and a vibration flip 1. Two rounds of three flips each
    // give 250 + 60 + 6 = 316, short of 382.
    for (int round = 0; round < 2; ++round) {
        toggles("Canvas/Settings/Card/Sound", 2);
        toggles("Canvas/Settings/Card/Vibration", 2);
        toggles("Canvas/Settings/Card/Sound", 1);
        toggles("Canvas/Settings/Card/Vibration", 1);
    }
    EXPECT_TRUE(settings->IsVisible());
    w.Frame();
    EXPECT_FALSE(DebuggerOpen());
    settings->Hide();

    // The gesture on a fresh start: open (250), sound twelve times (370), vibration twelve
    // times (382): the diagnostic code.
    w.Start();
    w.Frame();
    // Start has built a new world, so the old settings pointer must not be used any more.
    settings = w.hub->m_mainMenu->m_settings.get();
    w.hub->m_mainMenu->onClickSettings();
    toggles("Canvas/Settings/Card/Sound/Box", 12);
    toggles("Canvas/Settings/Card/Vibration/Box", 12);
    EXPECT_EQ(settings->m_summMaxDebug, wndSettings::kDiagnosticCode);
    // Reaching the code closes the settings window at once; the debugger is looked for after the
    // next frame.
    EXPECT_FALSE(settings->IsVisible());
    w.Frame();
    EXPECT_TRUE(DebuggerOpen());
    ServicesHost::Instance->ads().CloseMediationDebugger();

    // A second open moves the sum past both codes for good.
    w.hub->m_mainMenu->onClickSettings();
    // The second opening adds 250 to 382, giving 632, and flips only add, so 382 cannot come up
    // again.
    toggles("Canvas/Settings/Card/Sound", 15);
    toggles("Canvas/Settings/Card/Vibration", 15);
    EXPECT_TRUE(settings->IsVisible());
    EXPECT_FALSE(DebuggerOpen());
}

TEST(RateUs, ClosedInTheFirstDaysAsksAgainTheNextDay) {
    // Closing on day 0 or 2 asks again one day later. On day 3 the stored day becomes 999999999,
    // far beyond any real day count, so the question does not return.
    const std::pair<int, int> cases[] = {{0, 1}, {2, 3}, {3, 999999999}};
    for (auto [day, next] : cases) {
        SCOPED_TRACE(day);
        UiWorld w;
        w.Start();
        // The restart moves the clock by whole days, 2 * 86400 = 172800 s for the second row, and
        // the assertion below confirms the day before the window is tested.
        w.Restart({}, day * 86400.0);
        w.Frame();
        ASSERT_EQ(Stats::DaysFromStart(), day);
        w.hub->ShowRateUS(true);
        w.hub->m_wndRateUS->onClickClose();
        EXPECT_EQ(engine::PlayerPrefs::GetInt("rateus_next", -1), next);
        EXPECT_FALSE(w.hub->m_wndRateUS->IsVisible());
    }
}

TEST_F(Settings, RateUsStarsDimAndTheConfirmWaitsForAChoice) {
    w.hub->ShowRateUS(true);
    WndRateUS* rate = w.hub->m_wndRateUS.get();
    EXPECT_FALSE(rate->m_btnRateUs->interactable());
    ASSERT_TRUE(Click("Canvas/RateUs/Card/Stars/Star3"));
    EXPECT_EQ(rate->m_starsRate, 3);
    EXPECT_TRUE(rate->m_btnRateUs->interactable());
    const engine::Transform& stars = rate->m_stars->transform();
    // Children count from zero, so index 2 is the third star, the last one lit, and index 3 is the
    // first dimmed one.
    EXPECT_FLOAT_EQ(stars.GetChild(2)->gameObject().GetComponent<engine::Graphic>()->color().a, 1);
    EXPECT_FLOAT_EQ(stars.GetChild(3)->gameObject().GetComponent<engine::Graphic>()->color().a, 0.36f);
    rate->onClickRateUS();
    // A confirmed rating stores the same far day as a late close, even with only three stars.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("rateus_next", -1), 999999999);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("ntv_rate_us"));
}

}  // namespace
