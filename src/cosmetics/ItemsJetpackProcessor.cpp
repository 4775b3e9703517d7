/*
 * Connects the offer rules of ItemsProcessor to the jetpack mask and skin number in Stats and to
 * the jetpack templates of AssetsContainer.
 */
#include "cosmetics/ItemsJetpackProcessor.h"

#include "cosmetics/SkinChange.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

namespace AdditionalOffer {

std::string ItemsJetpackProcessor::ShopMask() const {
    return Stats::JetpackShopMask();
}

void ItemsJetpackProcessor::ShopMask(const std::string& value) {
    Stats::JetpackShopMask(value);
}

const std::vector<const engine::Template*>& ItemsJetpackProcessor::Prefabs() const {
    // A reference must be returned, so without an AssetsContainer callers get this static empty
    // list and see zero items.
    static const std::vector<const engine::Template*> none;
    return AssetsContainer::Instance ? AssetsContainer::Instance->m_jetpackPrefabs : none;
}

void ItemsJetpackProcessor::ApplyUnlockedSkin() {
    Stats::JetpackSkin(_selectedSkinIndex);
    if (SkinChange::Instance) SkinChange::Instance->SetJetPack(_selectedSkinIndex);
}

}  // namespace AdditionalOffer
