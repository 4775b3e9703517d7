#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/TextAnchor.h"
#include "platform/ui/Font.h"

namespace engine {

struct TextSettings {
    Font* font = nullptr;
    float fontSize = 32;    // em size in canvas units
    float lineSpacing = 1;  // multiplies the face's line height
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;       // break lines at the rectangle's width (else they run over)
    bool truncate = false;  // drop lines below the rectangle's bottom (else they run over)
    bool bestFit = false;   // largest whole size in minSize..maxSize that fits the rectangle
    int minSize = 10, maxSize = 40;
};

// The glyphs of one string placed in a rectangle whose lower-left corner is (0, 0), y up.
class TextLayout {
public:
    struct Placed {
        const Font::Glyph* glyph;
        char32_t codepoint;
        glm::vec2 pen;  // pen position on the baseline
    };
    struct Line {
        int first = 0, count = 0;  // range in glyphs()
        float width = 0;           // without trailing spaces
        float baseline = 0;
    };

    static TextLayout Build(std::string_view utf8, const TextSettings& settings, glm::vec2 rectSize);
    // The same into a layout the caller keeps: its lists keep their capacity, so laying out a
    // text that changes every frame (a counter) does not allocate.
    static void Build(std::string_view utf8, const TextSettings& settings, glm::vec2 rectSize,
                      TextLayout& into);
    // Room for `glyphs` placed glyphs on `lines` lines, so the first layouts of a text that
    // grows (a counter) do not grow the lists.
    void Reserve(std::size_t glyphs, std::size_t lines) {
        glyphs_.reserve(glyphs);
        lines_.reserve(lines);
        spareGlyphs_.reserve(glyphs);  // what truncation keeps
        spareLines_.reserve(lines);
    }
    // UTF-8 to code points; malformed bytes become U+FFFD.
    static std::u32string Decode(std::string_view utf8);
    static void Decode(std::string_view utf8, std::u32string& out);

    const std::vector<Placed>& glyphs() const { return glyphs_; }
    const std::vector<Line>& lines() const { return lines_; }
    float fontSize() const { return fontSize_; }  // the size used (best fit may shrink it)
    // Width of the widest line and height of the block, at the size used.
    glm::vec2 extent() const { return extent_; }
    // Whether everything fits inside the rectangle.
    bool fits() const { return fits_; }

private:
    void Run(const std::u32string& text, const TextSettings& s, float size, glm::vec2 rect);

    std::vector<Placed> glyphs_;
    std::vector<Line> lines_;
    std::vector<Placed> spareGlyphs_;  // for truncation, kept for their capacity
    std::vector<Line> spareLines_;
    float fontSize_ = 0;
    glm::vec2 extent_{0};
    bool fits_ = true;
};

}  // namespace engine
