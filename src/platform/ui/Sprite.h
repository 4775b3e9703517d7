#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiAtlasCache.h"

namespace engine {

// One coloured layer of a sprite: a shape's distance field drawn into the layer's rectangle.
struct SpriteLayer {
    int shape = 0;             // index into the sprite's shapes
    glm::vec4 color{1};        // colour at the layer's top edge
    glm::vec4 colorBottom{1};  // colour at its bottom edge (equal to color for a flat fill)
    float grow = 0;            // moves the edge outwards by this many sprite pixels (outlines)
    glm::vec4 inset{0};        // left, bottom, right, top in sprite pixels
    glm::vec2 offset{0};       // sprite pixels
    float softness = 0;        // blur of the edge in sprite pixels (shadows, glows)
};

// A procedural picture: a stack of layers, each a signed-distance shape with a colour (multiplied
// by the Image's colour), so it stays sharp at any size. A sprite with a border is drawn as nine
// slices: corners keep their size, edges and centre stretch.
class Sprite {
public:
    // Signed distance (negative inside) of a point in sprite pixels, y up, (0,0) bottom-left.
    using Shape = std::function<float(glm::vec2)>;

    Sprite(std::string name, glm::vec2 size, std::vector<Shape> shapes, std::vector<SpriteLayer> layers,
           glm::vec4 border = glm::vec4(0), float range = 10.0f);

    const std::string& name() const { return name_; }
    glm::vec2 size() const { return size_; }
    float aspect() const { return size_.y > 0 ? size_.x / size_.y : 1.0f; }
    // left, bottom, right, top in sprite pixels.
    const glm::vec4& border() const { return border_; }
    bool hasBorder() const { return border_ != glm::vec4(0); }
    const std::vector<SpriteLayer>& layers() const { return layers_; }
    int shapeCount() const { return static_cast<int>(shapes_.size()); }
    float Distance(int shape, glm::vec2 p) const { return shapes_[static_cast<std::size_t>(shape)](p); }

    // Distance range of the fields in texels (values reach 0 and 1 this far from the edge);
    // grow and softness stay below it.
    float range() const { return range_; }
    // Atlas texels of a shape's field (one texel per sprite pixel), rasterised on first use.
    // Invalid when the atlas is full.
    const AtlasRegion& Region(int shape) const;

    // Non-zero when the code of this sprite's shapes is covered by a key (the built-in sprites
    // use UiAtlasCache::BuildKey, a hash of their sources): their fields may then be kept in the
    // UI atlas cache. 0 (the default) rasterises them at every start, for shapes made by code
    // no key covers.
    std::uint64_t recipeKey() const { return recipeKey_; }
    void recipeKey(std::uint64_t key) { recipeKey_ = key; }
    // The field of one shape, w x h texels, row 0 at the top, as Region puts it in the atlas.
    void MakeField(int shape, int w, int h, std::vector<std::uint8_t>& texels) const;

private:
    std::string FieldName(int shape) const;
    std::uint64_t FieldKey(int shape, int w, int h) const;

    std::string name_;
    glm::vec2 size_;
    std::vector<Shape> shapes_;
    std::vector<SpriteLayer> layers_;
    glm::vec4 border_;
    float range_;
    std::uint64_t recipeKey_ = 0;
    mutable std::vector<AtlasRegion> regions_;
    mutable std::vector<bool> rasterised_;
};

}  // namespace engine
