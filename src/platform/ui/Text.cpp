/*
 * Turns a string and its style into textured quads for a UI mesh. Setters that can move glyphs go
 * through Changed, which marks the cached layout stale, while the outline and shadow setters ask
 * only for a redraw. LayoutFor rebuilds the cache when it is stale or the size differs, and
 * Populate reads it to emit the quads. The preferred sizes come from throwaway layouts, so
 * measuring leaves the cache alone.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace engine {

void Text::Changed() {
    layoutDirty_ = true;
    SetDirty();
}

void Text::text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Changed();
}
void Text::fontSize(float s) {
    s = std::max(s, 0.0f);
    if (s == fontSize_) return;
    fontSize_ = s;
    Changed();
}
void Text::bold(bool b) {
    if (b == bold_) return;
    bold_ = b;
    Changed();
}
void Text::alignment(TextAnchor a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}
void Text::lineSpacing(float s) {
    lineSpacing_ = s;
    Changed();
}
void Text::wrap(bool w) {
    wrap_ = w;
    Changed();
}
void Text::truncate(bool t) {
    truncate_ = t;
    Changed();
}
void Text::bestFit(bool b) {
    bestFit_ = b;
    Changed();
}
void Text::minSize(int s) {
    minSize_ = s;
    Changed();
}
void Text::maxSize(int s) {
    maxSize_ = s;
    Changed();
}
// Outline and shadow change only how the placed glyphs are drawn, so the cached layout stays
// valid.
void Text::outlineWidth(float w) {
    outlineWidth_ = std::max(w, 0.0f);
    SetDirty();
}
void Text::outlineColor(const glm::vec4& c) {
    outlineColor_ = c;
    SetDirty();
}
void Text::shadowOffset(glm::vec2 o) {
    shadowOffset_ = o;
    SetDirty();
}
void Text::shadowColor(const glm::vec4& c) {
    shadowColor_ = c;
    SetDirty();
}
void Text::shadowSoftness(float s) {
    shadowSoftness_ = std::max(s, 0.0f);
    SetDirty();
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.font = &Font::Get(bold_);
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.alignment = alignment_;
    s.wrap = wrap_;
    s.truncate = truncate_;
    s.bestFit = bestFit_;
    s.minSize = minSize_;
    s.maxSize = maxSize_;
    return s;
}

// The returned reference is to the one cached layout, so a later call with another size overwrites
// what an earlier caller still holds.
const TextLayout& Text::LayoutFor(glm::vec2 size) {
    if (layoutDirty_ || size != layoutSize_) {
        TextLayout::Build(text_, Settings(), size, layout_);
        layoutSize_ = size;
        layoutDirty_ = false;
    }
    return layout_;
}

const TextLayout& Text::layout() {
    return LayoutFor(rectTransform()->rect().size());
}

float Text::preferredWidth() {
    TextSettings s = Settings();
    s.wrap = false;
    s.bestFit = false;
    // The zero rectangle does no harm: with wrap off no width limit applies, and the extent is
    // taken before truncation drops lines.
    return TextLayout::Build(text_, s, glm::vec2(0)).extent().x;
}

// Wraps at the current width if wrap is on, so the result depends on the rectangle as well as the
// text.
float Text::preferredHeight() {
    TextSettings s = Settings();
    s.bestFit = false;
    return TextLayout::Build(text_, s, glm::vec2(rectTransform()->rect().width, 0)).extent().y;
}

void Text::Populate(UiMesh& mesh, const UiRect& rect) {
    const TextLayout& lay = LayoutFor(rect.size());
    const float size = lay.fontSize();
    if (size <= 0 || lay.glyphs().empty()) return;
    Font& font = Font::Get(bold_);
    // Distance-field units per canvas unit at this size: the fields hold kRange texels on each
    // side of the edge, at kSdfEm texels per em.
    const float fieldPerUnit = Font::kSdfEm / size / (2.0f * Font::kRange);
    // The cap keeps outlineEdge at 0.05 or more (0.5 - 0.45), so texels with a field value of 0
    // stay outside the outline.
    const float outline = std::min(outlineWidth_ * fieldPerUnit, 0.45f);
    const float fillEdge = 0.5f;
    const float outlineEdge = fillEdge - outline;
    const bool hasShadow = shadowOffset_ != glm::vec2(0) && shadowColor_.a > 0;
    const float shadowSoft = std::min(shadowSoftness_ * fieldPerUnit, 0.45f);

    // Glyph metrics are in ems: at size 40 a left of 0.1 starts the quad 4 units right of the pen.
    // Canvas y points up while atlas rows run down from the glyph's top, so y1 pairs with vTop.
    auto pass = [&](glm::vec2 offset, const glm::vec4& colour, float edge, float soft) {
        const std::uint32_t c = UiMesh::PackColor(colour);
        for (const TextLayout::Placed& p : lay.glyphs()) {
            if (!p.glyph || p.glyph->empty) continue;
            const AtlasRegion& reg = font.Region(*p.glyph);
            if (!reg.valid()) continue;
            const glm::vec2 o = rect.min() + p.pen + offset;
            const float x0 = o.x + p.glyph->left * size, x1 = x0 + p.glyph->width * size;
            const float y1 = o.y + p.glyph->top * size, y0 = y1 - p.glyph->height * size;
            const float u0 = static_cast<float>(reg.x), u1 = static_cast<float>(reg.x + reg.w);
            const float vTop = static_cast<float>(reg.y), vBottom = static_cast<float>(reg.y + reg.h);
            mesh.AddQuad({{x0, y0}, {u0, vBottom}, c, edge, soft}, {{x1, y0}, {u1, vBottom}, c, edge, soft},
                         {{x1, y1}, {u1, vTop}, c, edge, soft}, {{x0, y1}, {u0, vTop}, c, edge, soft});
        }
    };
    // The shadow uses the outline's edge, so it is as wide as the outlined text. Multiplying by
    // the text's alpha makes shadow and outline fade with it.
    if (hasShadow) pass(shadowOffset_, shadowColor_ * glm::vec4(1, 1, 1, color().a), outlineEdge, shadowSoft);
    if (outline > 0 && outlineColor_.a > 0)
        pass(glm::vec2(0), outlineColor_ * glm::vec4(1, 1, 1, color().a), outlineEdge, 0);
    // The fill goes in after the shadow and outline of every glyph, so quads drawn in mesh order
    // never put a neighbour's outline over a letter.
    pass(glm::vec2(0), color(), fillEdge, 0);
}

}  // namespace engine
