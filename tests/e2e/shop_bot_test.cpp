// The autoplay bot in the skin shop: with diamonds for a locked item it opens the shop, buys the
// cheapest one (in whichever tab) and wears it, then goes on to the run; without, it leaves the
// shop alone.
#include <gtest/gtest.h>

#include "cosmetics/SkinChange.h"
#include "cosmetics/WndShopMenu.h"
#include "platform/core/GameObject.h"
#include "run/RunFixture.h"
#include "services/ADs.h"
#include "ui/UIProc.h"

namespace {

class ShopBot : public runtest::RunFixture {
protected:
    void TearDown() override {
        ADs::testMode = false;
        RunFixture::TearDown();
    }
    bool UntilTheRunStarts(float seconds) {
        return RunUntil([] { return PlayerController::Instance && !PlayerController::Instance->m_isWaiting; },
                        seconds);
    }
};

struct BotCase {
    const char* name;
    int diamonds;
    const char* owned;  // the stored jetpack and character masks
    int jetpack, bike;  // worn after the menu
    int spent;          // by the shop (the workshop may spend the rest)
};

TEST_F(ShopBot, BuysTheCheapestAffordableItemWearsItAndRides) {
    const BotCase cases[] = {
        {"too few for anything", 99, "1", 0, 0, 0},
        {"the cheapest is a jetpack", 110, "1", 1, 0, 100},
        {"the cheapest left is a bike", 130, "11", 0, 1, 120},
    };
    for (const BotCase& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.DeleteAll();
        Stats::level(5);  // the shop button shows
        Stats::coins(0);
        Stats::Diamonds(c.diamonds);
        Stats::JetpackShopMask(c.owned);
        Stats::CharShopMask(c.owned);
        BuildGame(true);
        ASSERT_TRUE(UntilTheRunStarts(30)) << "the bot goes on to the run";
        EXPECT_EQ(Stats::JetpackSkin(), c.jetpack);
        EXPECT_EQ(Stats::BikeSkin(), c.bike);
        EXPECT_LE(Stats::Diamonds(), c.diamonds - c.spent);
        if (c.spent == 0) {
            EXPECT_EQ(Stats::JetpackShopMask(), "1");
            EXPECT_EQ(Stats::BikeShopMask(), "1");
        }
        EXPECT_EQ(SkinChange::Instance->look().jetpack, c.jetpack) << "worn on the avatar";
        EXPECT_FALSE(UIProc::Instance->m_wndShop->IsVisible()) << "the shop is closed again";
        scene->ApplicationQuit();
        scene.reset();
        Stats::ResetInstance();
    }
}

TEST_F(ShopBot, OnTheTestAdNetworkTakesTheFreeDiamondsThenBuys) {
    Stats::level(5);
    Stats::coins(0);
    Stats::Diamonds(60);
    BuildGame(true);
    ADs::testMode = true;
    ASSERT_TRUE(UntilTheRunStarts(30));
    // 60 + 50 for the video, then the first jetpack (100).
    EXPECT_EQ(Stats::JetpackSkin(), 1);
    EXPECT_LE(Stats::Diamonds(), 10);
}

}  // namespace
