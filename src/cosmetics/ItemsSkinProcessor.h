/*
 * Binds the offer rules of ItemsProcessor to character skins, replacing the base RotationOffset of
 * -30 on x with zero and keeping the zero Offset.
 */
#pragma once
#include "cosmetics/ItemsProcessor.h"

namespace AdditionalOffer {

class ItemsSkinProcessor : public ItemsProcessor {
public:
    std::string ShopMask() const override;
    void ShopMask(const std::string& value) override;
    const std::vector<const engine::Template*>& Prefabs() const override;
    ItemType Type() const override { return ItemType::Skin; }
    glm::vec3 RotationOffset() const override { return glm::vec3(0); }
    void ApplyUnlockedSkin() override;
};

}  // namespace AdditionalOffer
