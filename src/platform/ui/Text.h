#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace engine {

// A text label: UTF-8 string (Latin, Cyrillic and whatever else the face covers), size in canvas
// units, colour, one of nine alignments, wrapping at the rectangle's width, an optional best fit
// that shrinks the size until the text fits, and an outline and a drop shadow to keep it readable
// over busy backgrounds. Lines break at "\n" too.
class Text : public Graphic {
public:
    // Room for a label or a counter of a few dozen glyphs, drawn with an outline and a shadow.
    static constexpr std::size_t kReservedGlyphs = 32;
    Text() : Graphic(kReservedGlyphs * 3) { layout_.Reserve(kReservedGlyphs, kReservedGlyphs); }
    const std::string& text() const { return text_; }
    void text(std::string t);
    float fontSize() const { return fontSize_; }
    void fontSize(float s);
    bool bold() const { return bold_; }
    void bold(bool b);
    TextAnchor alignment() const { return alignment_; }
    void alignment(TextAnchor a);
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float s);
    // Wrap at the rectangle's width (true) or let lines run over.
    bool wrap() const { return wrap_; }
    void wrap(bool w);
    // Drop lines that fall below the rectangle (true) or let them run over.
    bool truncate() const { return truncate_; }
    void truncate(bool t);
    bool bestFit() const { return bestFit_; }
    void bestFit(bool b);
    int minSize() const { return minSize_; }
    void minSize(int s);
    int maxSize() const { return maxSize_; }
    void maxSize(int s);

    // Outline around the glyphs, in canvas units (0 = none; at most about a sixth of the size).
    float outlineWidth() const { return outlineWidth_; }
    void outlineWidth(float w);
    const glm::vec4& outlineColor() const { return outlineColor_; }
    void outlineColor(const glm::vec4& c);
    // Shadow offset in canvas units ((0, 0) = none) and its blur.
    glm::vec2 shadowOffset() const { return shadowOffset_; }
    void shadowOffset(glm::vec2 o);
    const glm::vec4& shadowColor() const { return shadowColor_; }
    void shadowColor(const glm::vec4& c);
    float shadowSoftness() const { return shadowSoftness_; }
    void shadowSoftness(float s);

    // The layout for the current rectangle, or for a rectangle of that size (cached until the
    // text, a setting or the size changes).
    const TextLayout& layout();
    const TextLayout& LayoutFor(glm::vec2 size);
    // Unwrapped width and height of the text at fontSize.
    float preferredWidth();
    float preferredHeight();

protected:
    void Populate(UiMesh& mesh, const UiRect& rect) override;

private:
    TextSettings Settings() const;
    void Changed();

    std::string text_;
    float fontSize_ = 40;
    bool bold_ = true;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    float lineSpacing_ = 1;
    bool wrap_ = true;
    bool truncate_ = false;
    bool bestFit_ = false;
    int minSize_ = 10, maxSize_ = 40;
    float outlineWidth_ = 0;
    glm::vec4 outlineColor_{0, 0, 0, 1};
    glm::vec2 shadowOffset_{0};
    glm::vec4 shadowColor_{0, 0, 0, 0.5f};
    float shadowSoftness_ = 0;

    TextLayout layout_;
    glm::vec2 layoutSize_{-1};
    bool layoutDirty_ = true;
};

}  // namespace engine
