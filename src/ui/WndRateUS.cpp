#include "ui/WndRateUS.h"

#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"

bool WndRateUS::CanShow(bool force) {
    const bool eligible = Stats::DaysFromStart() >= engine::PlayerPrefs::GetInt("rateus_next", 0) &&
                          !engine::PlayerPrefs::HasKey("rateus_is_showed");
    if (force) return true;
    if (engine::Time::unscaledTime > 60 && eligible)
        return Stats::level() >= Stats::GetRemoteInt("inapp_rate_level_android", 12);
    return false;
}
