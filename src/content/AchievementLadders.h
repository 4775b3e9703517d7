#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "profile/AchievmentData.h"
#include "profile/BtnAchievements.h"

namespace content {

// One achievement ladder as the scene sets it up: its kind, what it pays, its look and its
// levels (goal, prize) in order.
struct AchievementLadder {
    BtnAchievements::Achievement kind;
    BtnAchievements::AchievementPrize prize;
    const char* icon;  // sprite
    glm::vec4 color;   // the icon's disc
    std::vector<AchievmentData> levels;
};

// The twelve ladders, in the window's order.
const std::vector<AchievementLadder>& AchievementLadders();

}  // namespace content
