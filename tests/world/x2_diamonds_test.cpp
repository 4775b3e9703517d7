/*
 * Checks a bonus button's countdown text, visibility and tap handling. The fixture tests write the
 * bonus and cool-down timers through Stats, let the button react through CheckButton, a scene
 * frame or a tap, then read the result back. Time comes from a settable clock, so timers run out
 * without waiting.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"
#include "world/BtnX2Diamonds.h"

namespace {

TEST(BtnX2DiamondsText, MinutesAndTwoDigitSeconds) {
    struct Case {
        float left;
        const char* text;
    };
    // The fraction is cut off, not rounded: 67.9 is one minute and 7.9 seconds, shown as 1:07.
    for (const Case& c : {Case{67.9f, "1:07"}, Case{9.2f, "0:09"}, Case{247.5f, "4:07"}, Case{300, "5:00"}})
        EXPECT_EQ(BtnX2Diamonds::TimeText(c.left), c.text) << c.left;
}

// Members are destroyed in reverse order, so the scene goes before the clock and preferences
// declared above it.
struct X2Fixture : ::testing::Test {
    testsupport::ResetScope reset;
    engine::MemoryPreferenceStore store;
    testsupport::PrefsScope prefs{store};
    engine::SettableClock clock{engine::DateTime(2026, 3, 1, 10, 0, 0), 5000};
    engine::Scene scene;
    BtnX2Diamonds* button = nullptr;
    void SetUp() override {
        engine::Clock::Install(&clock);
        scene.Build(
            [&](engine::Scene& s) { button = s.CreateGameObject("X2")->AddComponent<BtnX2Diamonds>(); });
    }
};

TEST_F(X2Fixture, HiddenForNewPlayersShownWhileTheBonusRuns) {
    button->CheckButton();  // day 0, level 1: not offered
    EXPECT_FALSE(button->IsVisible());
    Stats::SetTimer(BtnX2Diamonds::kBonusTimer, 300);
    button->CheckButton();
    EXPECT_TRUE(button->IsVisible());
}

TEST_F(X2Fixture, CoolDownHidesTheButtonOnceTheBonusEnds) {
    Stats::SetTimer(BtnX2Diamonds::kBonusTimer, 1);
    Stats::SetTimer(BtnX2Diamonds::kCooldownTimer, 1800);
    button->CheckButton();
    ASSERT_TRUE(button->IsVisible());
    scene.Frame(1 / 60.f);
    EXPECT_TRUE(button->IsVisible());
    // Two seconds outlast the one-second bonus but leave 1798 of the cool-down. The next frame
    // alone must hide the button, without a CheckButton call.
    clock.Advance(2);  // the bonus is over, the cool-down still runs
    scene.Frame(1 / 60.f);
    EXPECT_FALSE(button->IsVisible());
    button->CheckButton();
    EXPECT_FALSE(button->IsVisible());
}

TEST_F(X2Fixture, ATapDuringTheBonusDoesNothing) {
    Stats::SetTimer(BtnX2Diamonds::kBonusTimer, 100);
    const float before = Stats::GetTimer(BtnX2Diamonds::kCooldownTimer);
    button->OnClickX2Diamonds();
    // Exact equality holds for an untouched timer because the clock is not advanced between the
    // two reads.
    EXPECT_EQ(Stats::GetTimer(BtnX2Diamonds::kCooldownTimer), before);
}

}  // namespace
