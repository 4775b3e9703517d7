#include "profile/WndAchievements.h"

#include "profile/Stats.h"

// The achievements work fills the cache of reached goals; there are no goals yet.
void WndAchievements::Init() {}

// The achievements work fills the prize test; until then there is nothing to collect.
bool WndAchievements::IsHaveUnlocked() const {
    return false;
}

// The achievements work fills the goal test; until then no goal is reached.
bool WndAchievements::IsHaveNewAchievement() {
    return false;
}

bool WndAchievements::IsAchivEnable() {
    int enable = Stats::AchivEnable();
    if (enable < 0) {
        enable = Stats::level() < 3 ? 1 : 0;
        Stats::AchivEnable(enable);
    }
    return enable == 1;
}
