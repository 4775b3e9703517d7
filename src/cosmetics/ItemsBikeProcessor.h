/*
 * Binds the offer rules of ItemsProcessor to bike skins, with an Offset of 50 on y and the base
 * RotationOffset of -30 on x.
 */
#pragma once
#include "cosmetics/ItemsProcessor.h"

namespace AdditionalOffer {

class ItemsBikeProcessor : public ItemsProcessor {
public:
    std::string ShopMask() const override;
    void ShopMask(const std::string& value) override;
    const std::vector<const engine::Template*>& Prefabs() const override;
    ItemType Type() const override { return ItemType::Bike; }
    glm::vec3 Offset() const override { return glm::vec3(0, 50, 0); }
    void ApplyUnlockedSkin() override;
};

}  // namespace AdditionalOffer
