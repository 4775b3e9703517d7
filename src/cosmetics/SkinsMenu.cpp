/*
 * Reads and updates the stored unlock text of the new skins through SkinMask, sized by the prefabs
 * AssetsContainer holds. The Raw variants work on the mask handed to them, while the others fetch
 * it from Stats or store it there.
 */
#include "cosmetics/SkinsMenu.h"

#include "cosmetics/SkinMask.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

namespace {
int NewSkinCount() {
    return AssetsContainer::Instance ? static_cast<int>(AssetsContainer::Instance->NewSkinsPrefabs().size())
                                     : 0;
}
}  // namespace

std::vector<bool> SkinsMenu::GetMaskNewSkins() {
    return GetMaskNewSkinsRaw(Stats::NewSkinsShopMask());
}

std::vector<bool> SkinsMenu::GetMaskNewSkinsRaw(const std::string& mask) {
    return SkinMask::Read(mask, NewSkinCount());
}

void SkinsMenu::SetMaskNewSkins(int skinToOpen, std::vector<bool>& shopMask) {
    // Called for its change to shopMask; the text it returns lacks the stored tail, so the store
    // below builds its own.
    SetMaskNewSkinsRaw(skinToOpen, shopMask);
    // Never shorter than what is stored: positions beyond these flags stay as they were.
    Stats::NewSkinsShopMask(SkinMask::Write(shopMask, false, Stats::NewSkinsShopMask()));
}

std::string SkinsMenu::SetMaskNewSkinsRaw(int skinToOpen, std::vector<bool>& shopMask) {
    if (skinToOpen >= 0 && skinToOpen < static_cast<int>(shopMask.size()))
        shopMask[static_cast<std::size_t>(skinToOpen)] = true;
    return SkinMask::Write(shopMask, false, {});
}

std::vector<int> SkinsMenu::GetLockedNewSkinsIndex() {
    return GetLockedNewSkinsIndexRaw(GetMaskNewSkins());
}

std::vector<int> SkinsMenu::GetLockedNewSkinsIndexRaw(const std::vector<bool>& shopMask) {
    return SkinMask::Locked(shopMask);
}

// Without an AssetsContainer the mask is empty, so this answers false.
bool SkinsMenu::HasLocked() {
    return !GetLockedNewSkinsIndex().empty();
}
