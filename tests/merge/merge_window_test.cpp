// The workshop panel: the price of the next part, buying for diamonds, for a video or for free,
// the tutorial of the first visit, and closing the panel at any point of it.
#include <gtest/gtest.h>

#include <climits>

#include "merge/MergeFixture.h"
#include "platform/input/ScriptHooks.h"
#include "platform/services/AdMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ADs.h"
#include "services/ServicesHost.h"

namespace {
using mergetest::MergeFixture;

constexpr const char* kBuy = "Canvas/MainMenu/Merge/Buy";
constexpr const char* kFree = "Canvas/MainMenu/Merge/Free";
constexpr const char* kClose = "Canvas/MainMenu/Merge/Close";

class MergeWindow : public MergeFixture {
protected:
    // The hook's answer is kept before the 20 frames run, so callers learn whether the click was
    // taken and then check the panel as it stands after those frames.
    bool Click(const char* path) {
        const bool ok = engine::ScriptHooks::Click(path);
        Frames(20);
        return ok;
    }
    int PartsOnBoard() {
        int n = 0;
        for (int i = 0; i < 12; ++i) n += Cell(i) != "-";
        return n;
    }
    // A null object counts as not shown, so an EXPECT_FALSE on it also passes when the object does
    // not exist.
    bool Shows(engine::GameObject* go) { return go && go->activeInHierarchy(); }
};

TEST_F(MergeWindow, PriceFollowsTheTableThenStepsBeyondIt) {
    StartGame();
    // The table of the scene: {0, 20, 30, 45, 60, 80, 100}, then 25 more per part.
    const struct {
        int bought, price;
    } cases[] = {{0, 0},
                 {1, 20},
                 {6, 100},
                 {7, 125},
                 {8, 150},
                 {-5, 0},  // a corrupt count reads as none
                 {INT_MAX, 100 + 25 * (1000000 - 7 + 1)}};
    // The count indexes the table up to 6; 7 is the first beyond it and costs 100 + 25 * (7 - 7 +
    // 1) = 125. The last case expects the count to be capped at 1000000, which gives 24999950 and
    // still fits an int.
    for (const auto& c : cases) {
        WndMerge::PartsBougth(c.bought);
        EXPECT_EQ(Panel().GetActualPrice(), c.price) << c.bought << " parts bought";
    }
}

TEST_F(MergeWindow, BuyingWithDiamondsChargesCountsAndFillsOneCell) {
    StartGame();
    // One part bought puts the price at 20: 50 diamonds leave 30, the next part costs 30 and
    // leaves 0, and the 45 asked after that can't be met, which turns the button to a video.
    WndMerge::PartsBougth(1);
    Stats::Diamonds(50);
    Open();
    EXPECT_EQ(Panel().m_priceText->text(), "20");
    ASSERT_TRUE(Click(kBuy));
    EXPECT_EQ(Stats::Diamonds(), 30);
    EXPECT_EQ(WndMerge::PartsBougth(), 2);
    EXPECT_EQ(PartsOnBoard(), 1);
    EXPECT_EQ(Panel().m_priceText->text(), "30");
    ASSERT_TRUE(Click(kBuy));
    EXPECT_EQ(Stats::Diamonds(), 0);
    EXPECT_EQ(PartsOnBoard(), 2);
    EXPECT_TRUE(Panel().forAds()) << "short of diamonds the button offers a video";
    EXPECT_TRUE(Shows(Panel().m_adsGO.get()));
    EXPECT_TRUE(Panel().m_buyButton->interactable());
}

TEST_F(MergeWindow, AVideoPaysAPartOnlyWhenWatched) {
    StartGame();
    // Three parts put the price at 45, so with no diamonds the button has to offer the video.
    WndMerge::PartsBougth(3);
    engine::AdMediation::Settings net;
    net.fill = 1;
    net.fail = 0;
    net.load = 0.2f;
    net.video = 1;
    ServicesHost::Instance->ads().settings(net);
    Open();
    ASSERT_TRUE(RunUntil([] { return ADs::HasRewardedVideo(); }, 10));
    // The video can become ready after Open has set up the button, so the button is refreshed
    // before forAds is read.
    Panel().UpdateButton();
    ASSERT_TRUE(Panel().forAds());

    ASSERT_TRUE(Click(kBuy));
    ASSERT_NE(ServicesHost::Instance->ads().overlay(), nullptr);
    // Just Click's 20 frames have passed since the press, so this closes the video before its end
    // and the count must stay at 3.
    ServicesHost::Instance->ads().CloseAd();
    Frames(120);
    EXPECT_EQ(PartsOnBoard(), 0) << "closed early: nothing";
    EXPECT_EQ(WndMerge::PartsBougth(), 3);

    ASSERT_TRUE(RunUntil([] { return ADs::HasRewardedVideo(); }, 10));
    ASSERT_TRUE(Click(kBuy));
    Frames(150);  // the video plays to its end and pays with the close
    EXPECT_EQ(PartsOnBoard(), 1);
    EXPECT_EQ(WndMerge::PartsBougth(), 4);
    EXPECT_EQ(Stats::Diamonds(), 0);
}

TEST_F(MergeWindow, AFullBoardTakesNoDiamonds) {
    StartGame(BoardOf(std::vector<std::string>(12, "0:0")).c_str());
    WndMerge::PartsBougth(1);
    Stats::Diamonds(100);
    Open();
    // The click's result is left unchecked: 100 diamonds cover the price of 20, so an unchanged
    // balance and count show that the full board stopped the purchase.
    Click(kBuy);
    EXPECT_EQ(Stats::Diamonds(), 100);
    EXPECT_EQ(WndMerge::PartsBougth(), 1);
}

TEST_F(MergeWindow, FirstVisitTutorialFromTheFreePartToTheFirstFit) {
    StartGame(nullptr, nullptr, false);
    Open();
    UIProc& hub = *UIProc::Instance;
    EXPECT_TRUE(Shows(Panel().m_buyButtonFree.get() ? &Panel().m_buyButtonFree->gameObject() : nullptr));
    EXPECT_FALSE(Shows(Panel().m_btnClose.get())) << "no way out before the first fit";
    EXPECT_TRUE(Shows(Board().m_tutorTap.get()));
    EXPECT_FALSE(Shows(hub.m_triggerEmpty.get())) << "the road does not take taps meanwhile";

    ASSERT_TRUE(Click(kFree));
    EXPECT_EQ(PartsOnBoard(), 1);
    EXPECT_EQ(Stats::GetParamInt("desk_first_time", 0), 1);
    EXPECT_EQ(WndMerge::PartsBougth(), 1);
    EXPECT_FALSE(Shows(Board().m_tutorTap.get()));
    EXPECT_TRUE(Shows(Board().m_tutorSwipe.get()));
    EXPECT_TRUE(Shows(&Panel().m_buyButton->gameObject()));
    EXPECT_FALSE(Shows(&Panel().m_buyButtonFree->gameObject()));
    EXPECT_FALSE(Click(kFree)) << "the free part is given once";

    // The test does not assume where the free part landed; it drags from the first filled cell to
    // the bike, and that fit ends the tutorial.
    int cell = 0;
    while (Cell(cell) == "-") ++cell;
    Drag(CellPoint(cell), BikePoint(), 12);
    EXPECT_FALSE(Shows(Board().m_tutorSwipe.get()));
    EXPECT_TRUE(Shows(Panel().m_btnClose.get()));
    EXPECT_TRUE(Shows(hub.m_triggerEmpty.get()));
    ASSERT_TRUE(Click(kClose));
    EXPECT_FALSE(WndMerge::IsVisible());
}

TEST_F(MergeWindow, ClosingInTheMiddleOfTheTutorialGivesTheRoadItsTapBack) {
    const struct {
        const char* name;
        bool takeFreePart;
        std::function<void()> close;
    } cases[] = {
        {"back key before the free part", false, [] { UIProc::Instance->OnBack(); }},
        {"back key after the free part", true, [] { UIProc::Instance->OnBack(); }},
        {"shop opened", true, [] { UIProc::Instance->OnClickOpenStore(true); }},
        {"offline earnings", false, [] { UIProc::Instance->m_mainMenu->onClickMergeHide(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taking the free part sets desk_first_time to 1; clearing the prefs before StartGame
        // keeps one case's progress from reaching the next.
        prefs.DeleteAll();
        StartGame(nullptr, nullptr, false);
        Open();
        if (c.takeFreePart) {
            ASSERT_TRUE(Click(kFree));
        }
        // The road's trigger must be off here, or the check after closing would pass without
        // anything having been given back.
        ASSERT_FALSE(Shows(UIProc::Instance->m_triggerEmpty.get()));
        c.close();
        Frames(30);
        EXPECT_FALSE(WndMerge::IsVisible());
        EXPECT_TRUE(Shows(UIProc::Instance->m_triggerEmpty.get()));
        EXPECT_FALSE(Shows(Board().m_tutorTap.get()));
        EXPECT_FALSE(Shows(Board().m_tutorSwipe.get()));
        scene->ApplicationQuit();
        scene.reset();
    }
}

TEST_F(MergeWindow, ShownAtOnceAfterAHideTheButtonsAreThere) {
    StartGame();
    Open();
    Panel().Hide(true);
    // No frame runs between the two calls, so the show has to undo whatever the hide left. The
    // scale is checked below because a button can be active and still shrunk to nothing.
    Panel().Show(true);
    Frame();
    for (engine::GameObject* go :
         {Panel().m_buttonBuyDiamonds.get(), &Panel().m_buyButton->gameObject(), Panel().m_btnClose.get()}) {
        EXPECT_TRUE(Shows(go)) << go->name();
        EXPECT_FLOAT_EQ(go->transform().localScale().x, 1) << go->name();
    }
}

TEST_F(MergeWindow, ATapOnTheBoardDoesNotReachTheRoad) {
    StartGame(BoardOf({"1:1"}).c_str());
    Open();
    // Press and release go in separate frames, so the game sees a whole tap; m_isWaiting staying
    // true shows that it did not reach the road.
    engine::Input::PushPointer(true, CellPoint(5));
    Frame();
    engine::Input::PushPointer(false, CellPoint(5));
    Frames(5);
    EXPECT_TRUE(WndMerge::IsVisible()) << "the panel under the board catches the press";
    EXPECT_TRUE(Avatar().m_isWaiting);
}

}  // namespace
