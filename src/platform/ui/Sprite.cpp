#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {

Sprite::Sprite(std::string name, glm::vec2 size, std::vector<Shape> shapes, std::vector<SpriteLayer> layers,
               glm::vec4 border, float range)
    : name_(std::move(name)),
      size_(size),
      shapes_(std::move(shapes)),
      layers_(std::move(layers)),
      border_(border),
      range_(range),
      regions_(shapes_.size()),
      rasterised_(shapes_.size(), false) {}

const AtlasRegion& Sprite::Region(int shape) const {
    const auto i = static_cast<std::size_t>(shape);
    if (rasterised_[i]) return regions_[i];
    rasterised_[i] = true;
    const int w = static_cast<int>(std::ceil(size_.x)), h = static_cast<int>(std::ceil(size_.y));
    UiAtlas& atlas = UiAtlas::Instance();
    regions_[i] = atlas.Allocate(w, h);
    if (!regions_[i].valid()) {
        Log::Error("UI atlas is full: sprite \"" + name_ + "\" is not drawn");
        return regions_[i];
    }
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * h);
    for (int row = 0; row < h; ++row) {
        // Row 0 of the region is the sprite's top edge.
        const float y = static_cast<float>(h - row) - 0.5f;
        for (int col = 0; col < w; ++col) {
            const float d = shapes_[i](glm::vec2(static_cast<float>(col) + 0.5f, y));
            const float v = 0.5f - d / (2.0f * range_);
            texels[static_cast<std::size_t>(row) * w + col] =
                static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
    }
    atlas.Write(regions_[i], texels.data(), w);
    return regions_[i];
}

}  // namespace engine
