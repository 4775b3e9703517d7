/*
 * Runs HatMenu alone in a bare scene and checks that unlocking opens and wears the next hat, and
 * stops once m_maxHats hats are owned.
 */
#include <gtest/gtest.h>

#include "cosmetics/HatMenu.h"
#include "platform/core/Scene.h"
#include "profile/Stats.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"

namespace {

TEST(HatMenuTest, EachUnlockWearsTheNextHatUntilAllAreOwned) {
    testsupport::ResetScope reset;
    testsupport::PrefsScope prefs;
    {
        // The inner block destroys the scene, and the menu with it, before the prefs and reset
        // scopes end.
        engine::Scene scene;
        HatMenu* menu = scene.CreateGameObject("Hat")->AddComponent<HatMenu>();
        menu->m_maxHats = 3;
        ASSERT_EQ(Stats::HatSkinsOpened(), 1);  // a fresh profile owns the first hat
        menu->UnlockNewHat();
        EXPECT_EQ(Stats::HatSkin(), 1);
        EXPECT_EQ(Stats::HatSkinsOpened(), 2);
        menu->UnlockNewHat();
        menu->UnlockNewHat();  // all three owned: nothing changes
        EXPECT_EQ(Stats::HatSkin(), 2);
        EXPECT_EQ(Stats::HatSkinsOpened(), 3);
    }
}

}  // namespace
