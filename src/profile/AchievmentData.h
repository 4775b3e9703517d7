#pragma once

// One level of an achievement ladder: the progress value to reach and the prize it pays, in the
// ladder's prize kind (coins or diamonds).
struct AchievmentData {
    int goal = 0;
    int prize = 0;
};
