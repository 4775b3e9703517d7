/*
 * Ties the bike category to its data: the mask lives in Stats, the models in AssetsContainer, and
 * an unlocked skin is stored before it is worn.
 */
#include "cosmetics/ItemsBikeProcessor.h"

#include "cosmetics/SkinChange.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

namespace AdditionalOffer {

std::string ItemsBikeProcessor::ShopMask() const {
    return Stats::BikeShopMask();
}

void ItemsBikeProcessor::ShopMask(const std::string& value) {
    Stats::BikeShopMask(value);
}

const std::vector<const engine::Template*>& ItemsBikeProcessor::Prefabs() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::vector<const engine::Template*> none;
    return AssetsContainer::Instance ? AssetsContainer::Instance->m_bikeSkins : none;
}

void ItemsBikeProcessor::ApplyUnlockedSkin() {
    Stats::BikeSkin(_selectedSkinIndex);
    if (SkinChange::Instance) SkinChange::Instance->SetBikeSkin(_selectedSkinIndex);
}

}  // namespace AdditionalOffer
