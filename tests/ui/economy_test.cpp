#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "UiWorld.h"
#include "platform/services/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "profile/WndOfflineMoney.h"
#include "services/ADs_Applovin.h"
#include "services/ServicesHost.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "world/BtnX2Diamonds.h"

namespace {

using uitest::UiWorld;

// What the economy keeps in the profile: a reward or purchase changes some of it, a video that
// was not watched to its end changes none of it.
struct Ledger {
    int coins, totalCoins, diamonds, jump, forward, cash, chute, skipped;
    // Where the video pause and the two double-diamond timers end, in whole seconds (0 = not
    // running): a timer started again ends later.
    long long videoRest, bonus, cooldown;

    static long long TimerEnd(const char* name) {
        const float left = Stats::GetTimer(name);
        if (left <= 0) return 0;
        return std::llround(static_cast<double>(Stats::TimeNow().Ticks()) / 1e7 + left);
    }
    static Ledger Now() {
        return {Stats::coins(),
                Stats::TotalCoins(),
                Stats::Diamonds(),
                Stats::firstJumpLevel(),
                Stats::forwardLevel(),
                Stats::cashLevel(),
                Stats::parachuteLevel(),
                Stats::GetParamInt("x2_skipped", 0),
                TimerEnd("rewarded_video"),
                TimerEnd(BtnX2Diamonds::kBonusTimer),
                TimerEnd(BtnX2Diamonds::kCooldownTimer)};
    }
    bool operator==(const Ledger&) const = default;
};
void PrintTo(const Ledger& l, std::ostream* os) {
    *os << "coins " << l.coins << "/" << l.totalCoins << " diamonds " << l.diamonds << " levels " << l.jump
        << l.forward << l.cash << l.chute << " skipped " << l.skipped << " timers end " << l.videoRest << " "
        << l.bonus << " " << l.cooldown;
}

class Economy : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.Run(0.5f);
        menu = w.hub->m_mainMenu.get();
    }
    void Reopen() {
        menu->Show(false);
        menu->Show(true);
    }
    bool OffersVideo(engine::GameObject* video, engine::CanvasGroup* group) const {
        return video->activeSelf() && group->alpha() == 1;
    }
    UiWorld w;
    WndMainMenu* menu = nullptr;
};

TEST_F(Economy, UnaffordableUpgradesOfferAVideoThatRestsAllOffersFor300Seconds) {
    ADs::testMode = true;  // a video is always ready and pays at once
    Stats::coins(100);
    Reopen();  // within the first 9 s of play: no offer yet
    EXPECT_FALSE(OffersVideo(menu->m_imgFirstJumpVideo.get(), menu->m_groupStart.get()));
    EXPECT_EQ(menu->m_txtFirstJumpDistancePrice->text(), "500");

    w.Run(9);
    menu->UpdateData(false);  // a refresh that is not a show offers nothing
    EXPECT_FALSE(OffersVideo(menu->m_imgFirstJumpVideo.get(), menu->m_groupStart.get()));
    Reopen();
    EXPECT_TRUE(OffersVideo(menu->m_imgFirstJumpVideo.get(), menu->m_groupStart.get()));
    EXPECT_FALSE(menu->m_imgFirstJumpCoin->activeSelf());
    EXPECT_TRUE(OffersVideo(menu->m_imgForwardVelocityVideo.get(), menu->m_groupJetPack.get()));
    EXPECT_TRUE(OffersVideo(menu->m_imgCashVideo.get(), menu->m_groupCash.get()));
    EXPECT_EQ(menu->m_txtParashutePrice->text(), "LOCKED");  // locked wins over the video
    EXPECT_FALSE(menu->m_imgParachuteVideo->activeSelf());

    ASSERT_TRUE(engine::EventSystem::current()->ClickPath("Canvas/MainMenu/Middle/Cash"));
    EXPECT_EQ(Stats::cashLevel(), 2);
    EXPECT_EQ(Stats::coins(), 100);
    EXPECT_NEAR(Stats::GetTimer("rewarded_video"), 300, 1);
    EXPECT_FALSE(menu->m_imgForwardVelocityVideo->activeSelf());

    for (double wait : {0.0, 298.0}) {
        w.clock->Advance(wait);
        Reopen();
        EXPECT_FALSE(menu->m_imgFirstJumpVideo->activeSelf()) << wait;
        EXPECT_FLOAT_EQ(menu->m_groupStart->alpha(), 0.5f) << wait;
    }
    w.clock->Advance(3);
    Reopen();
    EXPECT_TRUE(OffersVideo(menu->m_imgFirstJumpVideo.get(), menu->m_groupStart.get()));
}

// Every rewarded placement of the economy over the local network: closed early it grants
// nothing and its offer stays; watched to the end it grants once, and a later video that reaches
// the same callback grants nothing more.
TEST(EconomyVideos, ClosedEarlyGrantNothingAndAWatchedOneGrantsOnce) {
    struct Placement {
        const char* name;
        std::function<void(UiWorld&)> open;
        std::function<void(UiWorld&)> press;
        std::function<bool(UiWorld&)> offerStands;
    };
    const Placement placements[] = {
        {"upgrade",
         [](UiWorld& w) {
             w.hub->m_mainMenu->Show(false);
             w.hub->m_mainMenu->Show(true);
         },
         [](UiWorld&) { engine::EventSystem::current()->ClickPath("Canvas/MainMenu/Middle/FirstJump"); },
         [](UiWorld& w) { return w.hub->m_mainMenu->m_imgFirstJumpVideo->activeSelf(); }},
        {"game over", [](UiWorld& w) { w.hub->ShowGameOver(40, false); },
         [](UiWorld& w) { w.hub->m_wndGameOver->onClickCoinsGetX2(); },
         [](UiWorld& w) { return w.hub->m_wndGameOver->IsVisible(); }},
        {"offline", [](UiWorld& w) { w.hub->OnOfflineMoney(120); },
         [](UiWorld& w) { w.hub->m_offlineMoney->onClickGetMoneysX2(); },
         [](UiWorld& w) { return w.hub->m_offlineMoney->IsVisible(); }},
        {"double diamonds", [](UiWorld&) {},
         [](UiWorld& w) { w.hub->m_mainMenu->m_btnX2Diamonds->OnClickX2Diamonds(); },
         [](UiWorld&) { return Stats::GetTimer(BtnX2Diamonds::kBonusTimer) <= 0; }},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        UiWorld w;
        w.Start();
        engine::AdMediation::Settings net;
        net.fill = 1;
        net.fail = 0;
        net.load = 0.2f;
        net.video = 1;
        ServicesHost::Instance->ads().settings(net);
        w.Run(10);  // upgrade videos are offered after 9 s of play
        ASSERT_TRUE(ADs::HasRewardedVideo());
        p.open(w);
        ASSERT_TRUE(p.offerStands(w));
        const Ledger before = Ledger::Now();

        p.press(w);
        w.Run(0.3f);
        ASSERT_NE(ServicesHost::Instance->ads().overlay(), nullptr);
        ServicesHost::Instance->ads().CloseAd();
        w.Run(2);
        EXPECT_EQ(Ledger::Now(), before);
        EXPECT_TRUE(p.offerStands(w));

        ASSERT_TRUE(ADs::HasRewardedVideo());
        p.press(w);
        w.Run(2);  // watched: the reward comes with the close
        const Ledger rewarded = Ledger::Now();
        EXPECT_NE(rewarded, before);
        EXPECT_FALSE(p.offerStands(w));

        // A video started from elsewhere reaches the stored callback again.
        ASSERT_TRUE(ADs::HasRewardedVideo());
        ADs_Applovin::Command("rewarded_start", ADs_Applovin::_rewardedAdUnitId);
        w.Run(2);
        EXPECT_EQ(Stats::GetParamInt("ad_impr_rewarded", 0), 2);
        EXPECT_EQ(Ledger::Now(), rewarded);
    }
}

// The skip counter is shared by both result windows: the sixth in a row without a video offers
// three times the coins, the video pays that and starts the count again.
// A phone pauses the game under a full-screen video. However long the pause (long enough for
// the resume to find offline earnings, too), a video watched to its end pays the payout on the
// window once, with its factor, and ends the skip run.
TEST(EconomyVideos, AWatchedOfflineVideoPaysOnceWhateverPausesComeBetween) {
    for (double pause : {5.0, 30.0, 900.0}) {
        SCOPED_TRACE(pause);
        UiWorld w;
        w.Start();
        engine::AdMediation::Settings net;
        net.fill = 1;
        net.fail = 0;
        net.load = 0.2f;
        net.video = 2;
        ServicesHost::Instance->ads().settings(net);
        w.Run(12);  // past the first seconds, after which a resume looks for offline earnings
        ASSERT_TRUE(ADs::HasRewardedVideo());
        Stats::SetParam("x2_skipped", 3);
        WndOfflineMoney* away = w.hub->m_offlineMoney.get();
        w.hub->OnOfflineMoney(120);
        const int coins = Stats::coins();
        away->onClickGetMoneysX2();
        w.Run(0.5f);
        ASSERT_NE(ServicesHost::Instance->ads().overlay(), nullptr);

        w.scene->QueueApplicationPause(true);
        w.Frame();
        w.clock->Advance(pause);
        w.scene->QueueApplicationPause(false);
        w.Frame();
        w.Run(4);  // the rest of the video, and its close

        EXPECT_EQ(Stats::coins(), coins + away->m_money * away->m_moneyFactor);
        EXPECT_GE(away->m_money, 120);
        EXPECT_EQ(Stats::GetParamInt("x2_skipped", -1), 0);
        EXPECT_FALSE(away->IsVisible());
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(WndOfflineMoney::kPendingKey));
        // Paid once: nothing more comes later.
        const int paid = Stats::coins();
        w.Run(3);
        EXPECT_EQ(Stats::coins(), paid);
    }
}

TEST_F(Economy, TheSixthResultWindowWithoutAVideoTriplesAndItsVideoPaysThat) {
    ADs::testMode = true;
    WndGameOver* over = w.hub->m_wndGameOver.get();
    WndOfflineMoney* away = w.hub->m_offlineMoney.get();
    for (bool sixthIsGameOver : {true, false}) {
        SCOPED_TRACE(sixthIsGameOver ? "game over" : "offline");
        for (int i = 0; i < 5; ++i) {
            if (i % 2 == (sixthIsGameOver ? 0 : 1)) {
                w.hub->ShowGameOver(125, false);
                EXPECT_EQ(over->m_txtX->text(), "X2");
                over->Hide();
            } else {
                w.hub->OnOfflineMoney(100);
                EXPECT_EQ(away->m_xText->text(), "X2");
                away->onClickGetMoneys();  // taken plainly: the skip run goes on
            }
        }
        const int coins = Stats::coins();
        if (sixthIsGameOver) {
            w.hub->ShowGameOver(125, false);
            EXPECT_EQ(over->m_txtX->text(), "X3");
            EXPECT_EQ(over->m_txtCoinsX2->text(), "750");
            over->onClickCoinsGetX2();
            EXPECT_EQ(Stats::coins(), coins + 750);
        } else {
            w.hub->OnOfflineMoney(100);
            EXPECT_EQ(away->m_xText->text(), "X3");
            EXPECT_EQ(away->m_X2MoneyText->text(), "300");
            away->onClickGetMoneysX2();
            EXPECT_EQ(Stats::coins(), coins + 300);
            EXPECT_FALSE(away->IsVisible());
        }
        EXPECT_EQ(Stats::GetParamInt("x2_skipped", -1), 0);
    }
}

TEST_F(Economy, EachPayoutIsTakenOnceAndAnOpenOfflinePayoutGrowsWithTheNextAbsence) {
    const int start = Stats::coins();
    w.hub->ShowGameOver(30, false);
    w.hub->m_wndGameOver->onClickCoinsGet();
    w.hub->m_wndGameOver->onClickCoinsGet();
    EXPECT_EQ(Stats::coins(), start + 60);

    // Away again before the first payout was taken: both are on the window.
    WndOfflineMoney* away = w.hub->m_offlineMoney.get();
    w.hub->OnOfflineMoney(150);
    w.hub->OnOfflineMoney(40);
    EXPECT_EQ(away->m_MoneyText->text(), "190");
    EXPECT_EQ(away->m_X2MoneyText->text(), "380");
    away->onClickGetMoneys();
    away->onClickGetMoneys();
    EXPECT_EQ(Stats::coins(), start + 60 + 190);
    // A new absence after the payout starts from nothing.
    w.hub->OnOfflineMoney(40);
    EXPECT_EQ(away->m_MoneyText->text(), "40");
}

TEST_F(Economy, DecadesAwayPayTheCap) {
    w.gm->CheckOfflineMoney();
    w.clock->Advance(100 * 365.25 * 86400);
    EXPECT_TRUE(w.gm->CheckOfflineMoney());
    EXPECT_EQ(w.hub->m_offlineMoney->m_money, 200);
}

TEST(RateUsOffer, NeedsLevel12AMinuteOfPlayAndItsDay) {
    struct Case {
        const char* name;
        int level;
        float playSeconds;
        int day;
        int next;  // stored "rateus_next", -1 = absent
        bool showed;
        bool offered;
    };
    const Case cases[] = {
        {"level 12 after 61 s", 12, 61, 0, -1, false, true},
        {"level 12 after 59 s", 12, 59, 0, -1, false, false},
        {"level 11", 11, 61, 0, -1, false, false},
        {"asked again tomorrow", 12, 61, 0, 1, false, false},
        {"tomorrow has come", 12, 61, 1, 1, false, true},
        {"never again", 40, 600, 30, 999999999, false, false},
        {"already shown", 12, 61, 0, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.Start();
        w.Frame();
        w.clock->Advance(c.day * 86400.0);
        ASSERT_EQ(Stats::DaysFromStart(), c.day);
        Stats::level(c.level);
        if (c.next >= 0) engine::PlayerPrefs::SetInt("rateus_next", c.next);
        if (c.showed) engine::PlayerPrefs::SetInt("rateus_is_showed", 1);
        engine::Time::unscaledTime = c.playSeconds;
        EXPECT_EQ(WndRateUS::CanShow(false), c.offered);
        EXPECT_TRUE(WndRateUS::CanShow(true));
        // Taking the coins of a run leads there when it is due.
        w.hub->ShowGameOver(10, false);
        w.hub->m_wndGameOver->onClickCoinsGet();
        EXPECT_EQ(w.hub->m_wndRateUS->IsVisible(), c.offered);
    }
}

}  // namespace

namespace {

TEST_F(Economy, AnOfflinePayoutLeftOnTheWindowSurvivesARestart) {
    const int start = Stats::coins();
    w.gm->CheckOfflineMoney();
    w.clock->Advance(3600);
    ASSERT_TRUE(w.gm->CheckOfflineMoney());
    ASSERT_EQ(w.hub->m_offlineMoney->m_money, 200);
    // The game ends with the window still open; it starts again five seconds later (too soon
    // to earn), and the payout is still owed; the next absence adds to it.
    w.Restart({}, 5);
    w.Run(1.5f);
    EXPECT_FALSE(w.hub->m_offlineMoney->IsVisible());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(WndOfflineMoney::kPendingKey, 0), 200);
    w.clock->Advance(3600);
    ASSERT_TRUE(w.gm->CheckOfflineMoney());
    EXPECT_EQ(w.hub->m_offlineMoney->m_money, 400);
    w.hub->m_offlineMoney->onClickGetMoneys();
    EXPECT_EQ(Stats::coins(), start + 400);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(WndOfflineMoney::kPendingKey));
}

}  // namespace
