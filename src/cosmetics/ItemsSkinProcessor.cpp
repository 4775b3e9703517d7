/*
 * Connects the offer rules of ItemsProcessor to the character mask and skin number in Stats and to
 * the character templates of AssetsContainer.
 */
#include "cosmetics/ItemsSkinProcessor.h"

#include "cosmetics/SkinChange.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

namespace AdditionalOffer {

std::string ItemsSkinProcessor::ShopMask() const {
    return Stats::CharShopMask();
}

void ItemsSkinProcessor::ShopMask(const std::string& value) {
    Stats::CharShopMask(value);
}

const std::vector<const engine::Template*>& ItemsSkinProcessor::Prefabs() const {
    static const std::vector<const engine::Template*> none;
    return AssetsContainer::Instance ? AssetsContainer::Instance->m_charSkins : none;
}

void ItemsSkinProcessor::ApplyUnlockedSkin() {
    Stats::CharSkin(_selectedSkinIndex);
    // With no avatar alive, storing the number is enough, because SkinChange::Start wears the
    // stored character skin.
    if (SkinChange::Instance) SkinChange::Instance->SetCharSkin(_selectedSkinIndex);
}

}  // namespace AdditionalOffer
