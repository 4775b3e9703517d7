/*
 * Runs the main menu inside a complete UiWorld and checks what a player would see: label texts,
 * faded groups, active flags and queued scale effects. A test puts balances, levels or flags into
 * the store through Stats, then makes the menu act on them with UpdateData, Reopen or a click, and
 * only then reads the widgets. The store, the menu, the merge window and the effects all live in
 * one world whose clock moves only when a test calls Run, so the fades and bounces can be checked
 * at chosen moments.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiWorld.h"
#include "fx/EffectProc.h"
#include "merge/WndMerge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/WndMainMenu.h"
#include "ui/wndMessage.h"

namespace {

using uitest::UiWorld;

class MainMenu : public ::testing::Test {
protected:
    // The menu pointer belongs to the hub, so it can be fetched only once Start has built the
    // world. The extra second lets the opening frames pass before a test begins.
    void SetUp() override {
        w.Start();
        w.Run(1);
        menu = w.hub->m_mainMenu.get();
    }
    // The menu shown afresh, as after a run.
    void Reopen() {
        // The hide comes first so that the following show counts as a new opening, which queues
        // the button effects again from the start.
        menu->Show(false);
        menu->Show(true);
    }
    static std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }
    // Seconds of queued pause before the first scale step on a button (or -1 without effects).
    static float BounceDelay(engine::Button* b) {
        // The pause is the first entry in the queue, so its effectTime is the delay. This holds
        // only before the clock consumes that entry, which is why the tests read it directly after
        // Reopen. No real delay is negative, so -1 cannot be mistaken for one.
        auto* fx = b->GetComponent<EffectProc>();
        if (!fx || fx->listEffects.empty()) return -1;
        return fx->listEffects.front()->effectTime;
    }

    UiWorld w;
    WndMainMenu* menu = nullptr;
};

TEST_F(MainMenu, LabelsShowTheStoredBalancesRecordAndLevels) {
    struct Case {
        int coins, diamonds;
        float record;
        int jump, forward, cash, chute;
        const char* recordText;
    };
    // The records pin the rounding to the nearest metre: 12.6 goes up to 13 and 12.4 down to 12.
    // The exact half 2500.5 goes up to 2501, where rounding halves to even would give 2500.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, 1, "0m"},
        {1234, 56, 12.6f, 3, 2, 5, 1, "13m"},
        {7, 3, 12.4f, 1, 9, 1, 2, "12m"},
        {0, 0, 2500.5f, 1, 1, 1, 1, "2501m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recordText);
        // Each row needs an empty store. The best distance only grows, so without this the 12.4 of
        // the third row could not replace the 12.6 of the second.
        engine::PlayerPrefs::DeleteAll();
        Stats::coins(c.coins);
        Stats::Diamonds(c.diamonds);
        Stats::MaxFlyDistance(c.record);
        Stats::firstJumpLevel(c.jump);
        Stats::forwardLevel(c.forward);
        Stats::cashLevel(c.cash);
        Stats::parachuteLevel(c.chute);
        menu->UpdateData(false);
        EXPECT_EQ(Text(menu->m_coinsText), std::to_string(c.coins));
        EXPECT_EQ(Text(menu->m_diamondsText), std::to_string(c.diamonds));
        EXPECT_EQ(Text(menu->m_recordText), c.recordText);
        EXPECT_EQ(Text(menu->m_firstJumpDistanceText), "lvl " + std::to_string(c.jump));
        EXPECT_EQ(Text(menu->m_forwardVelocityText), "lvl " + std::to_string(c.forward));
        EXPECT_EQ(Text(menu->m_cashText), "lvl " + std::to_string(c.cash));
        EXPECT_EQ(Text(menu->m_parachuteText), "lvl " + std::to_string(c.chute));
        // Start price 500, step 250 per level.
        EXPECT_EQ(w.gm->m_firstJumpDistancePrice, 500 + 250 * (c.jump - 1));
        // For the row with jump level 3 this is 500 + 250 * 2 = 1000, and the label must agree
        // with the manager's own price.
        EXPECT_EQ(Text(menu->m_txtFirstJumpDistancePrice), std::to_string(500 + 250 * (c.jump - 1)));
    }
}

TEST_F(MainMenu, UpgradeButtonsFadeWhenUnaffordableAndTheParachuteWaitsForTheDistance) {
    // 600 coins cover the first jump at 500 but not the second forward level at 750, and 1999 is
    // one metre short of the parachute's goal.
    Stats::coins(600);
    Stats::forwardLevel(2);  // 750
    Stats::MaxFlyDistance(1999);
    menu->UpdateData(false);
    EXPECT_FLOAT_EQ(menu->m_groupStart->alpha(), 1);
    // The coin and video icons are alternatives on the same button; an affordable price shows the
    // coin.
    EXPECT_TRUE(menu->m_imgFirstJumpCoin->activeSelf());
    EXPECT_FALSE(menu->m_imgFirstJumpVideo->activeSelf());
    EXPECT_FLOAT_EQ(menu->m_groupJetPack->alpha(), 0.5f);
    EXPECT_EQ(Text(menu->m_txtForwardVelocityPrice), "750");
    // Too few coins and a missing distance both fade a button to one half, so it is the price text
    // that tells the two apart.
    EXPECT_FLOAT_EQ(menu->m_groupParachute->alpha(), 0.5f);
    EXPECT_EQ(Text(menu->m_txtParashutePrice), "LOCKED");
    EXPECT_TRUE(menu->m_parachuteHint->gameObject().activeInHierarchy());
    EXPECT_EQ(Text(menu->m_parachuteHint), "FLY 2000m") << "the locked button says what unlocks it";

    // A press on the locked parachute explains the goal.
    menu->OnClickParachuteUpgrade();
    EXPECT_TRUE(w.hub->m_msg->IsVisible());
    EXPECT_EQ(w.hub->m_msg->m_text->text(), "FLY OVER 2000m TO ENABLE PARACHUTE");
    // The 600 coins would pay the parachute's price of 500, so a level still at 1 shows that the
    // distance, not the money, stops the purchase.
    EXPECT_EQ(Stats::parachuteLevel(), 1);

    // The limit is inclusive: exactly 2000 unlocks, and the price and full alpha return at the
    // next UpdateData.
    Stats::MaxFlyDistance(2000);
    menu->UpdateData(false);
    EXPECT_EQ(Text(menu->m_txtParashutePrice), "500");
    EXPECT_FALSE(menu->m_parachuteHint->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(menu->m_groupParachute->alpha(), 1);
}

TEST_F(MainMenu, CoinsBuyALevelAndTooFewCoinsBuyNothing) {
    Stats::coins(600);
    // The click goes through the event system by path, so it also proves that the button can be
    // reached. It takes 500 from 600 and raises the next price to 750, with no UpdateData call
    // from the test.
    ASSERT_TRUE(engine::EventSystem::current()->ClickPath("Canvas/MainMenu/Middle/FirstJump"));
    EXPECT_EQ(Stats::firstJumpLevel(), 2);
    EXPECT_EQ(Stats::coins(), 100);
    EXPECT_EQ(Text(menu->m_firstJumpDistanceText), "lvl 2");
    EXPECT_EQ(Text(menu->m_txtFirstJumpDistancePrice), "750");
    // Only 100 coins are left against a cash price of 500, so neither the level nor the balance
    // may move.
    menu->OnClickCashUpgrade();
    EXPECT_EQ(Stats::cashLevel(), 1);
    EXPECT_EQ(Stats::coins(), 100);
}

TEST_F(MainMenu, AffordableUpgradesBounceInTurn) {
    // 600 coins against 500 / 750 / 500: first jump after 0.12 s, cash after 0.32 s.
    Stats::coins(600);
    Stats::forwardLevel(2);
    Reopen();
    EXPECT_FLOAT_EQ(BounceDelay(menu->m_buttonStart.get()), 0.12f);
    // The jet pack costs 750 here and gets no effect. It also takes no place in the sequence, so
    // the cash button moves up to the second slot at 0.32.
    EXPECT_FLOAT_EQ(BounceDelay(menu->m_buttonJetPack.get()), -1);
    EXPECT_FLOAT_EQ(BounceDelay(menu->m_buttonOffline.get()), 0.32f);
    EXPECT_FLOAT_EQ(BounceDelay(menu->m_buttonParachute.get()), -1);

    // With all three affordable the cash bounce waits for the second one.
    Stats::coins(5000);
    Reopen();
    // Each further affordable button waits 0.2 s longer than the one before: 0.12, 0.32, 0.52.
    EXPECT_FLOAT_EQ(BounceDelay(menu->m_buttonJetPack.get()), 0.32f);
    EXPECT_FLOAT_EQ(BounceDelay(menu->m_buttonOffline.get()), 0.52f);
    // At 0.2 s the first button is past its 0.12 s pause and already growing, while the cash
    // button still waits for 0.52 s.
    w.Run(0.2f);
    EXPECT_GT(menu->m_buttonStart->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(menu->m_buttonOffline->transform().localScale().x, 1.0f);
    w.Run(1);
    // The bounce must end at the original size, or repeated openings would leave the button
    // scaled.
    EXPECT_NEAR(menu->m_buttonStart->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(MainMenu, StoreAndAchievementButtonsNeedLevelFourAndTheHatButtonTwoHats) {
    // Achievements are enabled from the start, so at level 3 it is the level alone that keeps
    // their button hidden.
    Stats::AchivEnable(1);
    Stats::level(3);
    Reopen();
    EXPECT_FALSE(menu->m_btnShop->activeSelf());
    EXPECT_FALSE(menu->m_btnShopNew->activeSelf());
    EXPECT_FALSE(menu->m_btnAchievement->activeSelf());
    EXPECT_FALSE(menu->m_btnHat->activeSelf());
    Stats::level(4);
    Stats::HatSkinsOpened(2);
    Reopen();
    EXPECT_TRUE(menu->m_btnShop->activeSelf());
    EXPECT_TRUE(menu->m_btnShopNew->activeSelf());
    EXPECT_TRUE(menu->m_btnAchievement->activeSelf());
    EXPECT_TRUE(menu->m_btnHat->activeSelf());
    // Achievements switched off for this player keep their button hidden.
    Stats::AchivEnable(0);
    // The level is still 4, so this change can come only from the achievement flag.
    Reopen();
    EXPECT_FALSE(menu->m_btnAchievement->activeSelf());
}

TEST_F(MainMenu, ClearLeavesAFreshStore) {
    Stats::coins(900);
    Stats::Diamonds(40);
    Stats::MaxFlyDistance(321);
    Stats::cashLevel(4);
    // The labels are read straight after the click, so the handler has to refresh the menu itself
    // as well as empty the store.
    menu->OnClickClear();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("init_ads_delay"));
    EXPECT_EQ(Text(menu->m_coinsText), "0");
    EXPECT_EQ(Text(menu->m_diamondsText), "0");
    EXPECT_EQ(Text(menu->m_recordText), "0m");
    for (auto* t : {&menu->m_firstJumpDistanceText, &menu->m_forwardVelocityText, &menu->m_cashText,
                    &menu->m_parachuteText})
        EXPECT_EQ(Text(*t), "lvl 1");
}

TEST_F(MainMenu, UpgradeButtonsHideAfterTheTutorialExceptTheParachute) {
    menu->ShowUpgradeButtons(false);
    EXPECT_FALSE(menu->m_buttonStart->gameObject().activeSelf());
    EXPECT_FALSE(menu->m_buttonJetPack->gameObject().activeSelf());
    EXPECT_FALSE(menu->m_buttonOffline->gameObject().activeSelf());
    // The parachute button is left out of this switch and stays active while the other three go.
    EXPECT_TRUE(menu->m_buttonParachute->gameObject().activeSelf());
    menu->ShowUpgradeButtons(true);
    EXPECT_TRUE(menu->m_buttonStart->gameObject().activeSelf());
}

TEST_F(MainMenu, TheWorkshopFadesTheBottomBarAndItsNoticeShowsOncePer30Seconds) {
    Stats::Diamonds(1000);  // the next part is affordable
    auto* bottom = menu->m_bottomMenu->GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(engine::EventSystem::current()->ClickPath("Canvas/MainMenu/Bottom/Workshop"));
    EXPECT_TRUE(WndMerge::IsVisible());
    // The middle menu and the notice switch off at once, while the bottom bar fades and the
    // workshop panel slides over the following frames; 0.4 s is enough for both to finish.
    EXPECT_FALSE(menu->m_middleMenu->activeSelf());
    EXPECT_FALSE(menu->m_mergeNotice->activeSelf());
    w.Run(0.4f);
    EXPECT_NEAR(bottom->alpha(), 0, 1e-4f);
    EXPECT_NEAR(menu->m_merge->GetComponent<engine::RectTransform>()->anchoredPosition().y, 150, 0.01f);

    menu->onClickMergeHide(false);
    EXPECT_FALSE(WndMerge::IsVisible());
    EXPECT_TRUE(menu->m_middleMenu->activeSelf());
    // Closed within 30 s of opening: no notice yet.
    EXPECT_FALSE(menu->m_mergeNotice->activeSelf());
    w.Run(0.4f);
    EXPECT_NEAR(bottom->alpha(), 1, 1e-4f);

    w.Run(30);
    // More than 30 s have now passed since the opening, so an explicit update may bring the notice
    // back.
    menu->UpdateNotice(false);
    EXPECT_TRUE(menu->m_mergeNotice->activeSelf());
    menu->onClickMergeShow();
    menu->onClickMergeHide(false);
    // The reopening starts the 30 s wait again, so the notice stays off.
    EXPECT_FALSE(menu->m_mergeNotice->activeSelf());

    // A tap on the game while the workshop is open only closes it.
    menu->onClickMergeShow();
    w.game->onClick(true);
    EXPECT_FALSE(WndMerge::IsVisible());
    // A menu that is still visible shows that the tap was used up by closing the workshop and did
    // not start a run.
    EXPECT_TRUE(menu->IsVisible());
}

TEST_F(MainMenu, TheWorkshopButtonPulsesOnlyWhileAPartIsAffordable) {
    Stats::Diamonds(0);
    // Prices are indexed by the number of parts already bought, so one bought part selects the
    // entry 20.
    menu->m_merge->m_prices = {0, 20};
    WndMerge::PartsBougth(1);  // the next part costs 20
    Reopen();
    auto* fx = menu->m_mergeButton->GetComponent<EffectProc>();
    ASSERT_NE(fx, nullptr);
    // By 2.5 s a second pulse would be under way, so an empty queue means no pulsing, not a gap
    // between two pulses.
    w.Run(2.5f);
    EXPECT_FALSE(fx->HasEffects());
    // Exactly the price is enough: 20 diamonds against 20.
    Stats::Diamonds(20);
    Reopen();
    w.Run(2.05f);  // the second pulse has just started
    EXPECT_TRUE(fx->HasEffects());
    EXPECT_GT(menu->m_mergeButton->transform().localScale().y, 1.0f);
    // The pulse stretches the button in height only.
    EXPECT_FLOAT_EQ(menu->m_mergeButton->transform().localScale().x, 1.0f);
}

}  // namespace
