/*
 * Turns a sprite's distance functions into 8-bit fields and places them in the shared UI atlas on
 * demand. Region does the work once per shape: it allocates a region, tries the cache if the
 * sprite has a recipe key, otherwise rasterises with MakeField, then writes the texels. The recipe
 * key therefore has to be set before the first Region call for that shape.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace engine {

// regions_ and rasterised_ take their length from shapes_ after it has been moved in; this relies
// on shapes_ being declared before them.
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

void Sprite::MakeField(int shape, int w, int h, std::vector<std::uint8_t>& texels) const {
    texels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const auto& field = shapes_[static_cast<std::size_t>(shape)];
    for (int row = 0; row < h; ++row) {
        // Row 0 of the region is the sprite's top edge.
        const float y = static_cast<float>(h - row) - 0.5f;
        for (int col = 0; col < w; ++col) {
            const float d = field(glm::vec2(static_cast<float>(col) + 0.5f, y));
            // The edge maps to 0.5 and the inside to higher values: with range 10, d = 0 gives
            // 128, d = 5 gives 64 and d = -10 gives 255.
            const float v = 0.5f - d / (2.0f * range_);
            texels[static_cast<std::size_t>(row) * w + col] =
                static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        }
    }
}

std::string Sprite::FieldName(int shape) const {
    return "sprite-" + name_ + "-" + std::to_string(shape);
}

std::uint64_t Sprite::FieldKey(int shape, int w, int h) const {
    std::uint64_t k = UiAtlasCache::Mix(UiAtlasCache::BuildKey(), recipeKey_);
    k = UiAtlasCache::Hash(name_.data(), name_.size(), k);
    k = UiAtlasCache::Mix(k, static_cast<std::uint64_t>(shape));
    // Width fills the high half and height the low one, so 96 x 48 and 48 x 96 give different
    // input.
    k = UiAtlasCache::Mix(k, (static_cast<std::uint64_t>(w) << 32) | static_cast<std::uint32_t>(h));
    std::uint32_t rangeBits;
    std::memcpy(&rangeBits, &range_, sizeof rangeBits);
    return UiAtlasCache::Mix(k, rangeBits);
}

const AtlasRegion& Sprite::Region(int shape) const {
    const auto i = static_cast<std::size_t>(shape);
    if (rasterised_[i]) return regions_[i];
    // Set before allocating, so a full atlas is reported once per shape and not retried.
    rasterised_[i] = true;
    const int w = static_cast<int>(std::ceil(size_.x)), h = static_cast<int>(std::ceil(size_.y));
    UiAtlas& atlas = UiAtlas::Instance();
    regions_[i] = atlas.Allocate(w, h);
    if (!regions_[i].valid()) {
        Log::Error("UI atlas is full: sprite \"" + name_ + "\" is not drawn");
        return regions_[i];
    }
    // A sprite whose shapes are code the cache's key covers is read back when an earlier start
    // kept its field; the others are rasterised every time.
    const UiAtlasCache* cache = recipeKey_ ? UiAtlasCache::Shared() : nullptr;
    const std::string name = cache ? FieldName(shape) : std::string();
    UiAtlasCache::Field field;
    const std::uint64_t key = cache ? FieldKey(shape, w, h) : 0;
    // A loaded field must have this exact size, because the write below reads it with w texels per
    // row.
    if (!cache || !cache->Load(name, key, field) || field.width != w || field.height != h) {
        field.width = w;
        field.height = h;
        field.xoff = field.yoff = 0;
        MakeField(shape, w, h, field.texels);
        if (cache && UiAtlasCache::SafeName(name) && !cache->Store(name, key, field))
            cache->WarnCannotStore();
    }
    atlas.Write(regions_[i], field.texels.data(), w);
    return regions_[i];
}

}  // namespace engine
