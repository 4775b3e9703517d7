// The autoplay bot on the main menu: what it buys with its coins, and what it leaves alone.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/GameObject.h"
#include "profile/WndAchievements.h"
#include "run/RunFixture.h"
#include "services/ADs.h"
#include "ui/WndMainMenu.h"
#include "ui/WndQuit.h"
#include "ui/wndMessage.h"

namespace {

using runtest::RunFixture;

class AutoPlayerMenu : public RunFixture {
protected:
    struct Levels {
        int jump, rocket, cash, parachute;
        bool operator==(const Levels&) const = default;
    };
    static Levels Now() {
        return {Stats::firstJumpLevel(), Stats::forwardLevel(), Stats::cashLevel(), Stats::parachuteLevel()};
    }
    // Plays until the bot has started a run from the menu.
    bool UntilTheRunStarts(float seconds) {
        return RunUntil([] { return PlayerController::Instance && !PlayerController::Instance->m_isWaiting; },
                        seconds);
    }
};

struct Purchase {
    int coins;
    int jump, rocket, cash, parachute;  // levels after the menu
    int left;
};
void PrintTo(const Purchase& p, std::ostream* os) {
    *os << p.coins << " coins";
}

class AutoPlayerPurchase : public AutoPlayerMenu, public ::testing::WithParamInterface<Purchase> {};

// Cheapest first, each press paid in coins, a dozen at most per visit; the parachute stays locked
// below its distance and is never pressed (it would open a message instead).
TEST_P(AutoPlayerPurchase, BuysWhatTheCoinsCoverThenStartsTheRun) {
    const Purchase& c = GetParam();
    Stats::coins(c.coins);
    BuildGame(true);
    ASSERT_TRUE(UntilTheRunStarts(5));
    EXPECT_TRUE(Now() == (Levels{c.jump, c.rocket, c.cash, c.parachute}));
    EXPECT_EQ(Stats::coins(), c.left);
    EXPECT_FALSE(UIProc::Instance->m_msg->IsVisible());
    EXPECT_FALSE(UIProc::Instance->m_mainMenu->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Coins, AutoPlayerPurchase,
                         ::testing::Values(Purchase{499, 1, 1, 1, 1, 499}, Purchase{500, 2, 1, 1, 1, 0},
                                           Purchase{1250, 2, 2, 1, 1, 250}, Purchase{2000, 2, 2, 2, 1, 500},
                                           // A fortune: a dozen upgrades, then the run.
                                           Purchase{1000000, 5, 5, 5, 1, 989500}));

// Short of coins, the upgrade buttons offer a video once one is loaded; the bot does not take
// it, and goes on to the run.
TEST_F(AutoPlayerMenu, LeavesVideoUpgradesAlone) {
    BuildGame(true);
    ASSERT_TRUE(UntilTheRunStarts(5));
    ASSERT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 30));
    ASSERT_TRUE(RunUntil([] { return UIProc::Instance->m_mainMenu->IsVisible(); }, 10));
    WndMainMenu& menu = *UIProc::Instance->m_mainMenu;
    ASSERT_TRUE(ADs::HasRewardedVideo());
    ASSERT_TRUE(menu.m_imgFirstJumpVideo->activeSelf()) << "the video offer shows";
    const int coins = Stats::coins();
    ASSERT_LT(coins, GameManager::Instance->m_firstJumpDistancePrice);
    ASSERT_TRUE(UntilTheRunStarts(5));
    Frames(60 * 8);  // longer than a video would play
    EXPECT_TRUE(Now() == (Levels{1, 1, 1, 1}));
    EXPECT_EQ(Stats::coins(), coins);
}

// The menu shows the achievements notice: the bot opens the window, claims every level it has
// reached, one tap each, closes the window and goes on to the run.
TEST_F(AutoPlayerMenu, ClaimsEveryReachedAchievementBeforeTheRun) {
    Stats::level(5);
    Stats::AchivEnable(1);
    Stats::MaxFlyDistance(120);  // the distance ladder's first two goals (50 m, 100 m)
    Stats::coins(100);           // no upgrade affordable before the prizes
    BuildGame(true);
    ASSERT_TRUE(UntilTheRunStarts(15));
    EXPECT_EQ(Stats::AchivDistance(), 2);
    EXPECT_EQ(Stats::AchivLevel(), 1) << "five jumps reached too";
    EXPECT_FALSE(UIProc::Instance->m_wndAchievements->IsVisible());
    EXPECT_FALSE(UIProc::Instance->m_wndAchievements->IsHaveUnlocked());
    // 100 + 200 for the distance, 150 for the jumps, what the upgrades did not take.
    const int spent = (Stats::firstJumpLevel() + Stats::forwardLevel() + Stats::cashLevel() - 3) * 500;
    EXPECT_EQ(Stats::coins() + spent, 100 + 100 + 200 + 150);
}

// Back on the bare menu asks "Quit?": the bot answers No, as a player who pressed it by mistake
// would, and plays on; it never quits the game.
TEST_F(AutoPlayerMenu, AnswersNoToTheQuitQuestionAndPlaysOn) {
    engine::Application::ResetQuit();
    BuildGame(true);
    ASSERT_TRUE(RunUntil([] { return !UIProc::Instance->m_wndLoading->IsVisible(); }, 5));
    engine::Input::PushKey(engine::Key::Back);
    Frame();
    ASSERT_TRUE(UIProc::Instance->m_wndQuit->IsVisible());
    ASSERT_TRUE(UntilTheRunStarts(5));
    EXPECT_FALSE(UIProc::Instance->m_wndQuit->IsVisible());
    EXPECT_FALSE(engine::Application::quitRequested());
}

}  // namespace
