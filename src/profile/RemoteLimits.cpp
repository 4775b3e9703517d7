#include "profile/RemoteLimits.h"

#include <cmath>
#include <set>
#include <string>

#include "platform/core/Log.h"

namespace {
// Durations are seconds; 2592000 is 30 days.
constexpr RemoteLimits::Row kRows[] = {
    // The jetpack: factors on the base and per-level flight vectors and times. A base factor
    // keeps a tenth of the flight at least; per-level factors may switch upgrades off.
    {"upgrade_coeff_base_jump", 1, 0.1, 10},
    {"upgrade_coeff_jump", 2.1, 0, 10},
    {"upgrade_coeff_time_base_jump", 1, 0.1, 10},
    {"upgrade_coeff_time_jump", 1, 0, 10},
    {"upgrade_coeff_base_rocket", 1, 0.1, 10},
    {"upgrade_coeff_rocket", 2.25, 0, 10},
    {"upgrade_coeff_time_base_rocket", 1, 0.1, 10},
    {"upgrade_coeff_time_rocket", 1, 0, 10},
    {"parachute_fly_time", 2, 0, 30},
    {"parachute_fly_time_upgrade", 0.1, 0, 5},
    {"parachute_unlock_distance", 2000, 0, 1000000},
    // Prices and pauses of the upgrades.
    {"upgrade_price_jump", 250, 1, 1000000},
    {"upgrade_price_rocket", 250, 1, 1000000},
    {"upgrade_price_offline", 250, 1, 1000000},
    {"reward_btn_delay", 300, 0, 86400},
    // Levels at which screens appear.
    {"shop_visible_level", 3, 0, 100000},
    {"achiv_visible_level", 3, 0, 100000},
    {"inapp_rate_level_android", 12, 1, 100000},
    // Hats.
    {"hats_interval_start", 90, 1, 2592000},
    {"hats_interval", 300, 1, 2592000},
    // Diamonds: rewards stay far below what a balance holds, even doubled and summed.
    {"jewels_per_day", 10, 0, 1000},
    {"x2_jewels_day", 2, 0, 3650},
    {"x2_jewels_level", 20, 0, 100000},
    {"x2_jewels_rewards", 1, 0, 1000000},
    {"x2_jewels_interval", 1800, 0, 2592000},
    {"jewels_per_rewarded", 50, 0, 10000},
    // Skin prices in diamonds, per catalogue number (the default is the catalogue's price).
    {"jewels_rocket_", 0, 0, 1000000, true},
    {"jewels_\xd1\x81har_", 0, 0, 1000000, true},
    {"jewels_bike_", 0, 0, 1000000, true},
    {"XXXX", 300, 0, 2592000},
};

void ReportClamped(std::string_view key, const std::string& from, double to) {
    static std::set<std::string, std::less<>> reported;
    if (reported.find(key) != reported.end()) return;
    reported.emplace(key);
    engine::Log::Warning("RemoteSettings: \"" + std::string(key) + "\" = " + from + " is out of range; " +
                         std::to_string(to) + " applies");
}
}  // namespace

const RemoteLimits::Row* RemoteLimits::begin() {
    return std::begin(kRows);
}
const RemoteLimits::Row* RemoteLimits::end() {
    return std::end(kRows);
}

const RemoteLimits::Row* RemoteLimits::Find(std::string_view key) {
    for (const Row& r : kRows)
        if (!r.prefix && r.key == key) return &r;
    for (const Row& r : kRows)
        if (r.prefix && key.size() > r.key.size() && key.starts_with(r.key)) return &r;
    return nullptr;
}

int RemoteLimits::Clamp(std::string_view key, int value) {
    const Row* r = Find(key);
    if (!r) return value;
    const double v = static_cast<double>(value);
    if (v >= r->min && v <= r->max) return value;
    const int to = static_cast<int>(v < r->min ? r->min : r->max);
    ReportClamped(key, std::to_string(value), to);
    return to;
}

float RemoteLimits::Clamp(std::string_view key, float value) {
    const Row* r = Find(key);
    if (!r) return value;
    const double v = static_cast<double>(value);
    if (v >= r->min && v <= r->max) return value;
    // A NaN never gets here from the service, but would read as the low end, not pass.
    const float to = static_cast<float>(v > r->max ? r->max : r->min);
    ReportClamped(key, std::to_string(value), to);
    return to;
}
