#include <gtest/gtest.h>

#include <string>

#include "UiWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/WndOfflineMoney.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"

namespace {

using uitest::UiWorld;

TEST(GameOverCoins, TwiceTheDistanceAndAtLeastTen) {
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
        EXPECT_EQ(go->m_newRecord->gameObject().activeSelf(), run == 1) << run;
        go->Hide();
    }
    EXPECT_EQ(go->m_txtX->text(), "X3");
    EXPECT_EQ(go->m_txtCoins->text(), "250");
    EXPECT_EQ(go->m_txtCoinsX2->text(), "750");
    w.hub->ShowGameOver(125, false);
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
    EXPECT_EQ(w.hub->m_mainMenu->m_coinsText->text(), std::to_string(before + 60));
}

TEST_F(ResultWindows, OfflineVideoButtonWaitsForAVideo) {
    WndOfflineMoney* off = w.hub->m_offlineMoney.get();
    off->Show(120);
    EXPECT_FALSE(off->m_btnMoneyX2->interactable());
    EXPECT_TRUE(off->m_imgWait->activeSelf());
    EXPECT_EQ(off->m_X2MoneyText->text(), "240");
    ADs::testMode = true;  // a video is ready from now on
    w.Run(0.35f);
    EXPECT_TRUE(off->m_btnMoneyX2->interactable());
    EXPECT_FALSE(off->m_imgWait->activeSelf());

    // The video pays the multiple and resets the skip counter.
    const int before = Stats::coins();
    off->onClickGetMoneysX2();
    EXPECT_EQ(Stats::coins(), before + 240);
    EXPECT_FALSE(off->IsVisible());
    EXPECT_EQ(Stats::GetParamInt("x2_skipped", -1), 0);
}

}  // namespace
