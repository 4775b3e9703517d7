#include "content/AchievementLadders.h"

namespace content {

namespace {
using A = BtnAchievements::Achievement;
using P = BtnAchievements::AchievementPrize;
}  // namespace

// The ladders are climbed over weeks of play, quickly at first. Reference points: a first flight
// is about 60 m, a run pays twice its metres in coins, an upgrade costs 500 coins and 250 more
// per level, so a coin prize is worth up to a few upgrades; diamonds come a few at a time from
// record chests, daily gifts and videos, so a diamond prize is a small step towards a skin. An
// hour of autoplay (60 runs) claims about 25 levels, under a third of the coins it earns.
const std::vector<AchievementLadder>& AchievementLadders() {
    // clang-format off
    static const std::vector<AchievementLadder> ladders = {
        {A::distance, P::coin, "arrow_right", {0.25f, 0.56f, 1.0f, 1},
         {{50, 100}, {100, 200}, {200, 300}, {300, 400}, {400, 500}, {500, 600}, {650, 800}, {800, 1000},
          {1000, 1200}, {1250, 1500}, {1500, 1800}, {2000, 2200}, {2500, 2600}, {3000, 3000}, {4000, 4000},
          {5000, 5000}}},
        {A::level, P::coin, "star", {1.0f, 0.72f, 0.1f, 1},
         {{5, 150}, {10, 250}, {20, 400}, {35, 600}, {50, 800}, {75, 1000}, {100, 1300}, {150, 1600},
          {200, 2000}, {300, 2500}, {400, 3000}, {500, 3500}, {750, 4500}, {1000, 6000}}},
        {A::upgradeTramplin, P::coin, "arrow_up", {1.0f, 0.6f, 0.16f, 1},
         {{3, 300}, {5, 500}, {8, 800}, {10, 1000}, {15, 1500}, {20, 2000}, {25, 2500}, {30, 3000},
          {40, 4000}, {50, 5000}}},
        {A::upgradeJetpack, P::diamond, "play", {0.16f, 0.76f, 0.78f, 1},
         {{3, 5}, {5, 10}, {8, 15}, {10, 20}, {15, 25}, {20, 30}, {25, 40}, {30, 50}, {40, 60}, {50, 80}}},
        {A::upgradeOffline, P::coin, "coin", {0.3f, 0.82f, 0.35f, 1},
         {{3, 300}, {5, 500}, {8, 800}, {10, 1000}, {15, 1500}, {20, 2000}, {25, 2500}, {30, 3000},
          {40, 4000}, {50, 5000}}},
        {A::totalCoins, P::diamond, "coin", {1.0f, 0.84f, 0.2f, 1},
         {{1000, 5}, {2500, 10}, {5000, 15}, {10000, 20}, {25000, 30}, {50000, 40}, {100000, 50},
          {250000, 75}, {500000, 100}, {1000000, 150}}},
        {A::totalDiamonds, P::coin, "diamond", {0.62f, 0.38f, 0.95f, 1},
         {{25, 200}, {60, 300}, {150, 500}, {300, 700}, {500, 1000}, {800, 1400}, {1200, 1800},
          {1800, 2400}, {2500, 3000}, {4000, 4000}}},
        {A::openHats, P::diamond, "hat", {1.0f, 0.38f, 0.62f, 1},
         {{2, 10}, {3, 15}, {4, 20}, {6, 25}, {8, 30}, {10, 40}, {12, 50}}},
        {A::openJetpacks, P::coin, "arrow_up", {0.95f, 0.25f, 0.25f, 1},
         {{2, 500}, {3, 800}, {4, 1200}, {5, 1600}, {6, 2000}, {8, 3000}, {10, 4000}}},
        {A::openCharacters, P::coin, "crown", {0.86f, 0.55f, 0.3f, 1},
         {{2, 500}, {3, 800}, {4, 1200}, {5, 1600}, {6, 2000}, {8, 3000}, {10, 4000}, {13, 5000}}},
        {A::openBikes, P::coin, "gear", {0.45f, 0.5f, 0.62f, 1},
         {{2, 500}, {3, 800}, {4, 1200}, {5, 1600}, {6, 2000}, {8, 3000}, {10, 4000}}},
        {A::rewardedVideo, P::diamond, "video", {0.33f, 0.2f, 0.62f, 1},
         {{1, 5}, {3, 10}, {5, 15}, {10, 20}, {20, 30}, {35, 40}, {50, 50}, {75, 60}, {100, 80}}},
    };
    // clang-format on
    return ladders;
}

}  // namespace content
