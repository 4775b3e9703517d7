#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TextAnchor.h"
#include "platform/render/Bounds.h"

namespace engine {

enum class TextAlignment : std::int32_t { Left = 0, Center = 1, Right = 2 };

// Text in the world: a flat block of glyph quads in the object's xy plane, readable from the
// -z side (by a camera looking along +z), or turned to face the camera when billboarded.
// characterSize is the world height of one line of text before the object's scale. UTF-8,
// "\n" breaks lines.
class TextMesh : public Component {
public:
    struct Quad {
        glm::vec2 min, max;        // local units, y up
        glm::vec2 texMin, texMax;  // atlas texels
    };

    TextMesh();
    explicit TextMesh(std::string text);
    ~TextMesh() override;

    const std::string& text() const { return text_; }
    void text(std::string t);
    const glm::vec4& color() const { return color_; }
    void color(const glm::vec4& c) { color_ = c; }
    float characterSize() const { return characterSize_; }
    void characterSize(float s);
    TextAnchor anchor() const { return anchor_; }
    void anchor(TextAnchor a);
    TextAlignment alignment() const { return alignment_; }
    void alignment(TextAlignment a);
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float s);
    bool billboard() const { return billboard_; }
    void billboard(bool b) { billboard_ = b; }
    // An outline around the glyphs, in ems (0 = none, up to about 0.1).
    const glm::vec4& outlineColor() const { return outlineColor_; }
    void outlineColor(const glm::vec4& c) { outlineColor_ = c; }
    float outlineWidth() const { return outlineWidth_; }
    void outlineWidth(float w) { outlineWidth_ = w; }

    // The laid-out glyphs (recomputed after a change) and the block's local bounds.
    const std::vector<Quad>& quads() const;
    const Bounds& localBounds() const;
    std::uint64_t layoutVersion() const { return layoutVersion_; }

    static const std::vector<TextMesh*>& All();

    // A clone taken back from the pool shows its template's text and settings again.
    bool reusable() const override { return true; }
    void ResetFrom(const Component& prototype) override;

private:
    void Layout() const;
    void Dirty() { dirty_ = true; }

    std::string text_;
    glm::vec4 color_{1};
    float characterSize_ = 1;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlignment alignment_ = TextAlignment::Center;
    float lineSpacing_ = 1;
    bool billboard_ = false;
    glm::vec4 outlineColor_{0, 0, 0, 1};
    float outlineWidth_ = 0;
    mutable bool dirty_ = true;
    mutable std::vector<Quad> quads_;
    mutable Bounds bounds_;
    mutable std::uint64_t layoutVersion_ = 0;
};

}  // namespace engine
