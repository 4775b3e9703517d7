/*
 * Turns an achievement kind into its current progress number, read anew from the stored profile on
 * every call. Most kinds map straight to one counter; jetpacks, characters and bikes are counted
 * from unlock masks, cut to the length of the catalogue when the scene has one.
 */
#include "profile/AchievementProgress.h"

#include <algorithm>

#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

namespace {
// Completed rewarded videos, raised by the advertising facade.
constexpr std::string_view kRewardedWatched = "ad_impr_rewarded";

// The catalogue's length, or "unknown" while the scene has no catalogue of that kind.
int CatalogueCount(const AssetsContainer* assets, std::size_t count) {
    // An empty catalogue is treated like a missing one: a count of 0 would hide every unlocked
    // item, while -1 lets the whole mask count.
    return assets && count > 0 ? static_cast<int>(count) : -1;
}
}  // namespace

int AchievementProgress::UnlockedInMask(std::string_view mask, int catalogueCount) {
    // A mask may be longer or shorter than the catalogue, so the smaller length wins: "11011" with
    // a catalogue of 3 looks at "110" and gives 2. The sign is tested first because a negative
    // count cast to size_t would become huge.
    const std::size_t n =
        catalogueCount < 0 ? mask.size() : std::min(mask.size(), static_cast<std::size_t>(catalogueCount));
    return static_cast<int>(std::count(mask.begin(), mask.begin() + static_cast<long>(n), '1'));
}

int AchievementProgress::JetpacksUnlocked() {
    const AssetsContainer* a = AssetsContainer::Instance;
    return UnlockedInMask(Stats::JetpackShopMask(), CatalogueCount(a, a ? a->m_jetpackSkins.size() : 0));
}

int AchievementProgress::CharactersUnlocked() {
    const AssetsContainer* a = AssetsContainer::Instance;
    return UnlockedInMask(Stats::CharShopMask(), CatalogueCount(a, a ? a->m_charSkins.size() : 0));
}

int AchievementProgress::BikesUnlocked() {
    const AssetsContainer* a = AssetsContainer::Instance;
    return UnlockedInMask(Stats::BikeShopMask(), CatalogueCount(a, a ? a->m_bikeSkins.size() : 0));
}

int AchievementProgress::Value(BtnAchievements::Achievement kind) {
    using A = BtnAchievements::Achievement;
    switch (kind) {
        case A::distance:
            // The cast drops the fraction, so 499.9 counts as 499 and does not yet reach a goal of
            // 500.
            return static_cast<int>(Stats::MaxFlyDistance());  // whole metres
        case A::level:
            return Stats::level();
        case A::upgradeTramplin:
            return Stats::firstJumpLevel();
        case A::upgradeJetpack:
            return Stats::forwardLevel();
        case A::upgradeOffline:
            return Stats::cashLevel();
        case A::totalCoins:
            return Stats::TotalCoins();
        case A::totalDiamonds:
            return Stats::TotalDiamonds();
        case A::openHats:
            return Stats::HatSkinsOpened();
        case A::openJetpacks:
            return JetpacksUnlocked();
        case A::openCharacters:
            return CharactersUnlocked();
        case A::openBikes:
            return BikesUnlocked();
        case A::rewardedVideo:
            return engine::PlayerPrefs::GetInt(kRewardedWatched, 0);
    }
    return 0;
}
