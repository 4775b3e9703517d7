/*
 * Starts the game at six screen sizes and checks that the main menu's controls lie inside the
 * screen and do not cover one another. For each size a new world is built, the screen size and
 * player progress are set, and the screen rectangles are read after half a second. Each rectangle
 * is then compared with the ones gathered before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRect.h"
#include "ui/WndMainMenu.h"

namespace {

using uitest::UiWorld;

// Allows half a pixel beyond each edge, so rounding in the layout scale does not count as leaving
// the screen.
bool Inside(const engine::UiRect& r, glm::vec2 screen) {
    return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.x + 0.5f &&
           r.y + r.height <= screen.y + 0.5f;
}
// Two boxes must share more than half a pixel on both axes. With `a` spanning 0 to 100, a `b`
// starting at 99.6 only touches it (99.6 < 99.5 is false), while one starting at 99 overlaps.
bool Overlap(const engine::UiRect& a, const engine::UiRect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
           b.y < a.y + a.height - 0.5f;
}

// Every control of the main menu stays on screen and clear of the others, from a 9:16 phone to
// a 9:21 one, a tablet and a landscape desktop window.
TEST(MenuLayout, FitsEveryScreenWithoutOverlaps) {
    const glm::vec2 screens[] = {{540, 960},   {1080, 2520}, {1125, 2436},
                                 {1536, 2048}, {1280, 720},  {1920, 1080}};
    const std::vector<std::string> controls = {
        "Top/Coins",           "Top/Diamonds",     "Top/Settings",           "Top/Record",
        "TapToPlay",           "Middle/FirstJump", "Middle/ForwardVelocity", "Middle/Cash",
        "Middle/Parachute",    "Bottom/Shop",      "Bottom/ShopNew",         "Bottom/Workshop",
        "Bottom/Achievements", "Bottom/Hat"};
    for (glm::vec2 screen : screens) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        UiWorld w;
        engine::DeviceInfo::screenSize(int(screen.x), int(screen.y));
        // This progress is set before the start because the loop below requires all 14 controls to
        // be active.
        Stats::level(5);
        Stats::AchivEnable(1);
        Stats::HatSkinsOpened(2);
        w.Start();
        engine::Input::screenSize(screen);
        w.Run(0.5f);
        std::vector<engine::UiRect> rects;
        for (const std::string& c : controls) {
            engine::GameObject* go = w.Object("Canvas/MainMenu/" + c);
            ASSERT_NE(go, nullptr) << c;
            ASSERT_TRUE(go->activeInHierarchy()) << c;
            const engine::UiRect r = go->GetComponent<engine::RectTransform>()->screenRect();
            EXPECT_TRUE(Inside(r, screen))
                << c << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            // Comparing only with earlier controls tests each pair once, 91 pairs for 14 controls.
            // `rects[i]` belongs to `controls[i]` because a missing control ends the test instead
            // of being skipped.
            for (std::size_t i = 0; i < rects.size(); ++i)
                EXPECT_FALSE(Overlap(r, rects[i])) << c << " overlaps " << controls[i];
            rects.push_back(r);
        }
    }
    // The device size is static and outlives the worlds, so it is put back for the tests that
    // follow.
    engine::DeviceInfo::screenSize(540, 960);
}

}  // namespace
