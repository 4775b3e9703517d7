/*
 * Checks the windows that pay coins after a run or an absence: how the amount is worked out, how
 * the texts count up, and what a click adds to the balance. The tests open the windows through the
 * hub, the game or the window itself, then advance the world's clock for whatever is animated or
 * polled. Payments go into the shared Stats balance, so each payment test notes the balance just
 * before the click and compares the difference.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/WndOfflineMoney.h"
#include "run/Data.h"
#include "run/Game.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"

namespace {

using uitest::UiWorld;

TEST(GameOverCoins, TwiceTheDistanceAndAtLeastTen) {
    // 3 m would give 6 and is raised to 10, 5 m meets the minimum exactly, and 6 m is the first to
    // exceed it with 12.
    const std::pair<int, int> cases[] = {{0, 10}, {3, 10}, {5, 10}, {6, 12}, {250, 500}};
    for (auto [distance, coins] : cases) EXPECT_EQ(WndGameOver::CoinsFor(distance), coins) << distance;
}

class ResultWindows : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.Run(1);
    }
    WndGameOver* go() const { return w.hub->m_wndGameOver.get(); }
    UiWorld w;
};

TEST_F(ResultWindows, GameOverCountsUpAndTheSixthSkipTriplesTheVideoOffer) {
    WndGameOver* go = w.hub->m_wndGameOver.get();
    for (int run = 1; run <= 6; ++run) {
        w.hub->ShowGameOver(125, run == 1);
        // The badge has to follow the flag at every opening, so it must also go off again after
        // the first run.
        EXPECT_EQ(go->m_newRecord->gameObject().activeSelf(), run == 1) << run;
        go->Hide();
    }
    // Six closings without taking the coins raise the offer to three times: 125 m give 250 coins,
    // and the video 750.
    EXPECT_EQ(go->m_txtX->text(), "X3");
    EXPECT_EQ(go->m_txtCoins->text(), "250");
    EXPECT_EQ(go->m_txtCoinsX2->text(), "750");
    w.hub->ShowGameOver(125, false);
    // The distance is empty at first and is written as the clock runs; 2.3 s is enough to reach
    // the full value.
    EXPECT_EQ(go->m_txtScores->text(), "");
    w.Run(2.3f);
    EXPECT_EQ(go->m_txtScores->text(), "125m.");
}

TEST_F(ResultWindows, TakingTheCoinsReturnsToTheMenu) {
    w.hub->ShowMainMenu(false);
    w.hub->ShowGameOver(30, false);
    const int before = Stats::coins();
    go()->onClickCoinsGet();
    EXPECT_EQ(Stats::coins(), before + 60);
    EXPECT_FALSE(go()->IsVisible());
    EXPECT_TRUE(w.hub->m_mainMenu->IsVisible());
    // 30 m pay 60 coins, and the menu's label must already include them when it returns.
    EXPECT_EQ(w.hub->m_mainMenu->m_coinsText->text(), std::to_string(before + 60));
}

TEST_F(ResultWindows, OfflineVideoButtonWaitsForAVideo) {
    WndOfflineMoney* off = w.hub->m_offlineMoney.get();
    off->Show(120);
    EXPECT_FALSE(off->m_btnMoneyX2->interactable());
    EXPECT_TRUE(off->m_imgWait->activeSelf());
    EXPECT_EQ(off->m_X2MoneyText->text(), "240");
    ADs::testMode = true;  // a video is ready from now on
    // The window has to notice the ready video by itself while open; nothing calls it between the
    // flag and the check.
    w.Run(0.35f);
    EXPECT_TRUE(off->m_btnMoneyX2->interactable());
    EXPECT_FALSE(off->m_imgWait->activeSelf());

    // The video pays the multiple and resets the skip counter.
    const int before = Stats::coins();
    off->onClickGetMoneysX2();
    EXPECT_EQ(Stats::coins(), before + 240);
    EXPECT_FALSE(off->IsVisible());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Stats::GetParamInt("x2_skipped", -1), 0);
}

// The result of a settled run, as the window shows it: every distance cut to whole metres, and
// a new best within the old best's metre with one decimal on both lines. (The menu keeps its
// rounded record.)
TEST_F(ResultWindows, DistancesReadTruncatedAndANewBestInTheSameMetreShowsATenth) {
    struct Case {
        float best, flown;
        const char* distance;
        const char* bestText;
        const char* menu;
        bool newBest;
    };
    // 10 and 54.6 lie in different metres, so both lines are cut to 54. 59.43 and 59.5 share metre
    // 59, so the tenth is shown to make the gain visible. 80.7 is not beaten and reads 80, while
    // the menu rounds it to 81.
    const Case cases[] = {
        {10, 54.6f, "54m.", "54m.", "55m", true},
        {59.43f, 59.5f, "59.5m.", "59.5m.", "60m", true},
        {80.7f, 54.6f, "54m.", "80m.", "81m", false},
        {0, 0.4f, "0.4m.", "0.4m.", "0m", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flown);
        engine::PlayerPrefs::DeleteKey("maxFly");  // the stored best only ever grows
        Stats::MaxFlyDistance(c.best);
        Data::s_discanceInAir = c.flown;
        w.hub->ShowMainMenu(false);
        w.game->OnGameOver();
        // The count-up has to finish before the texts are read.
        w.Run(2.5f);
        EXPECT_EQ(go()->m_txtScores->text(), c.distance);
        EXPECT_EQ(go()->m_txtBest->text(), c.bestText);
        EXPECT_EQ(go()->m_newRecord->gameObject().activeSelf(), c.newBest);
        // Taking the coins leads back to the menu, whose record label is checked next.
        go()->onClickCoinsGet();
        w.Run(0.5f);
        EXPECT_EQ(w.hub->m_mainMenu->m_recordText->text(), c.menu);
    }
}

}  // namespace
