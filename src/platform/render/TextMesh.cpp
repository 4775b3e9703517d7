/*
 * Lays out UTF-8 text as a block of glyph quads, and does so lazily. Changing the text or a layout
 * setting only marks the layout dirty, and the next call of quads() or localBounds() rebuilds
 * quads, bounds and version together. Colour, outline and billboard settings take no part in this.
 * layoutVersion() does not trigger a rebuild, so ask for the quads first when comparing versions.
 */
#include "platform/render/TextMesh.h"

#include <algorithm>

#include "platform/render/FontAtlas.h"
#include "platform/render/InstanceList.h"

namespace engine {

namespace {
// Room for a label's quads from the start, so a label whose text grows in play (a distance
// marker) does not grow its list then.
constexpr std::size_t kReservedQuads = 32;
}  // namespace

TextMesh::TextMesh() {
    InstanceList<TextMesh>::Add(this);
    quads_.reserve(kReservedQuads);
}
TextMesh::TextMesh(std::string text) : text_(std::move(text)) {
    InstanceList<TextMesh>::Add(this);
    quads_.reserve(kReservedQuads);
}
TextMesh::~TextMesh() {
    InstanceList<TextMesh>::Remove(this);
}

const std::vector<TextMesh*>& TextMesh::All() {
    return InstanceList<TextMesh>::items();
}

// The cast is unchecked, so the prototype must be a TextMesh. A setting added to the class has to
// be copied here too, or a reused clone keeps its old value.
void TextMesh::ResetFrom(const Component& prototype) {
    const auto& p = static_cast<const TextMesh&>(prototype);
    text_.assign(p.text_);  // in its own buffer, which keeps its capacity
    color_ = p.color_;
    characterSize_ = p.characterSize_;
    anchor_ = p.anchor_;
    alignment_ = p.alignment_;
    lineSpacing_ = p.lineSpacing_;
    billboard_ = p.billboard_;
    outlineColor_ = p.outlineColor_;
    outlineWidth_ = p.outlineWidth_;
    Dirty();
}

// Setting the same text again keeps the layout, so a caller may set a label repeatedly at the cost
// of a comparison.
void TextMesh::text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    Dirty();
}
void TextMesh::characterSize(float s) {
    characterSize_ = s;
    Dirty();
}
void TextMesh::anchor(TextAnchor a) {
    anchor_ = a;
    Dirty();
}
void TextMesh::alignment(TextAlignment a) {
    alignment_ = a;
    Dirty();
}
void TextMesh::lineSpacing(float s) {
    lineSpacing_ = s;
    Dirty();
}

const std::vector<TextMesh::Quad>& TextMesh::quads() const {
    if (dirty_) Layout();
    return quads_;
}
const Bounds& TextMesh::localBounds() const {
    if (dirty_) Layout();
    return bounds_;
}

// Works in ems with y up and scales by characterSize_ only when positions are stored. It is const
// because the results are mutable caches.
void TextMesh::Layout() const {
    dirty_ = false;
    ++layoutVersion_;
    quads_.clear();
    FontAtlas& font = FontAtlas::Instance();
    // Kept for their capacity: a text that changes in play (a marker's label) allocates nothing.
    thread_local std::vector<std::uint32_t> cps = [] {
        std::vector<std::uint32_t> v;
        v.reserve(256);  // longer than any label, so a label that grows does not grow it
        return v;
    }();
    FontAtlas::DecodeUtf8(text_, cps);

    // Split into lines and measure them (ems).
    struct Line {
        std::size_t begin, end;
        float width;
    };
    thread_local std::vector<Line> lines = [] {
        std::vector<Line> v;
        v.reserve(16);
        return v;
    }();
    lines.clear();
    std::size_t start = 0;
    // Runs one step past the end so that the last line is closed without a newline: "ab\ncd" gives
    // [0,2) and [3,5). Empty text still gives one line of width 0, which keeps lines.size() - 1
    // below from wrapping.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        float w = 0;
        for (std::size_t k = start; k < i; ++k) {
            w += font.Get(cps[k]).advance;
            if (k + 1 < i) w += font.Kerning(cps[k], cps[k + 1]);
        }
        lines.push_back({start, i, w});
        start = i + 1;
    }
    float blockWidth = 0;
    for (const auto& l : lines) blockWidth = std::max(blockWidth, l.width);
    // Line spacing stretches the steps between baselines, not the last line: with ascent - descent
    // = 1, spacing 1.5 and three lines, the block is 1.5 * 2 + 1 = 4 ems high.
    const float lineHeight = (font.ascent() - font.descent()) * lineSpacing_;
    const float blockHeight =
        lineHeight * static_cast<float>(lines.size() - 1) + (font.ascent() - font.descent());

    // Block origin: anchor point at (0, 0).
    const int col = static_cast<int>(anchor_) % 3, row = static_cast<int>(anchor_) / 3;
    // The anchor's value encodes column and row: 5 gives column 2 and row 1, so the block ends at
    // x = 0 and is centred on y = 0.
    const float left = col == 0 ? 0 : col == 1 ? -blockWidth * 0.5f : -blockWidth;
    const float top = row == 0 ? 0 : row == 1 ? blockHeight * 0.5f : blockHeight;

    const float s = characterSize_;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = left;
        if (alignment_ == TextAlignment::Center)
            x += (blockWidth - l.width) * 0.5f;
        else if (alignment_ == TextAlignment::Right)
            x += blockWidth - l.width;
        const float baseline = top - font.ascent() - lineHeight * static_cast<float>(li);
        for (std::size_t k = l.begin; k < l.end; ++k) {
            const Glyph& g = font.Get(cps[k]);
            if (g.hasBitmap)
                quads_.push_back({(glm::vec2(x, baseline) + g.quadMin) * s,
                                  (glm::vec2(x, baseline) + g.quadMax) * s, g.texMin, g.texMax});
            // Glyphs without a bitmap add no quad but still move the pen.
            x += g.advance;
            if (k + 1 < l.end) x += font.Kerning(cps[k], cps[k + 1]);
        }
    }
    // Taken from the measured block and not from the quads, so text without visible glyphs still
    // has a height.
    bounds_ = Bounds::FromMinMax(glm::vec3(left * s, (top - blockHeight) * s, 0),
                                 glm::vec3((left + blockWidth) * s, top * s, 0));
}

}  // namespace engine
