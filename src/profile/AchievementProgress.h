#pragma once
#include <string_view>

#include "profile/BtnAchievements.h"

// Where each achievement ladder reads its progress: the profile's counters, the record, the
// upgrade levels, the hats opened, the unlocked skins and the rewarded videos watched.
class AchievementProgress {
public:
    static int Value(BtnAchievements::Achievement kind);
    // Items unlocked in a stored unlock mask: the "1" positions among the first `catalogueCount`
    // (the whole string when the count is not known, i.e. negative).
    static int UnlockedInMask(std::string_view mask, int catalogueCount);
    // Unlocked jetpacks, characters and bikes, read from their stored masks. The shop reads the
    // same masks; these count what its catalogue holds.
    static int JetpacksUnlocked();
    static int CharactersUnlocked();
    static int BikesUnlocked();
};
