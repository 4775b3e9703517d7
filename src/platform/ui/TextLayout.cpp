/*
 * Converts UTF-8 into positioned glyphs. Build decodes the string once, then calls Run at the
 * given size, or repeatedly while a binary search looks for the best fit. Run breaks lines with
 * pens starting at x = 0, measures the block, and only then aligns and truncates, because
 * alignment needs the final widths and height. Each Run starts from cleared lists, so the last one
 * decides the result.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::u32string TextLayout::Decode(std::string_view s) {
    std::u32string out;
    Decode(s, out);
    return out;
}

// A malformed sequence yields U+FFFD and skips one byte only, so decoding picks up again at the
// next valid lead byte. The bytes E2 82 at the end of the string give two U+FFFD, one for each
// byte.
void TextLayout::Decode(std::string_view s, std::u32string& out) {
    out.clear();
    // Each byte yields at most one code point, so this is enough for the whole string.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            extra = 2;
        } else if ((c & 0xf8) == 0xf0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) {  // cut short at the end
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((cc & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed.
        static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
}

// Needs a non-null s.font, which Build checks. The placed glyphs point into that font, so it must
// outlive the layout.
void TextLayout::Run(const std::u32string& text, const TextSettings& s, float size, glm::vec2 rect) {
    glyphs_.clear();
    lines_.clear();
    fontSize_ = size;
    Font& font = *s.font;
    const float maxWidth = s.wrap ? rect.x : INFINITY;
    const float lineHeight = font.lineHeight() * size * s.lineSpacing;
    bool widthFits = true;

    // Greedy breaking: a line ends at a newline, or before the word that would cross the width
    // (inside a word when the word alone is too wide).
    Line line;
    float penX = 0;
    int lastBreak = -1;  // glyph index just after the last space of this line
    const Font::Glyph* prev = nullptr;
    // Searches back from the end for the last glyph that is not a space or tab and returns its
    // right edge. This is the line's width only because each line's pens start at 0.
    auto lineWidth = [&](int end) {
        float w = 0;
        for (int i = end - 1; i >= line.first; --i) {
            const Placed& p = glyphs_[static_cast<std::size_t>(i)];
            if (p.codepoint == U' ' || p.codepoint == U'\t') continue;
            w = p.pen.x + p.glyph->advance * size;
            break;
        }
        return w;
    };
    // With advances of 10 and a width of 45, "aa bb" breaks at the second b: the first b moves
    // from 30 to 0 and penX from 40 to 10, so the second b lands at 10.
    auto endLine = [&](int end, int next) {
        line.count = end - line.first;
        line.width = lineWidth(end);
        lines_.push_back(line);
        // Re-base the rest (the glyphs carried to the next line) at x = 0.
        const float shift =
            next < static_cast<int>(glyphs_.size()) ? glyphs_[static_cast<std::size_t>(next)].pen.x : 0;
        for (std::size_t i = static_cast<std::size_t>(next); i < glyphs_.size(); ++i)
            glyphs_[i].pen.x -= shift;
        penX -= shift;
        line = Line{};
        line.first = next;
        lastBreak = -1;
    };

    for (char32_t cp : text) {
        if (cp == U'\r') continue;
        if (cp == U'\n') {
            endLine(static_cast<int>(glyphs_.size()), static_cast<int>(glyphs_.size()));
            penX = 0;
            prev = nullptr;
            continue;
        }
        const Font::Glyph& g = font.GetGlyph(cp == U'\t' ? U' ' : cp);
        if (prev) penX += font.Kerning(*prev, g) * size;
        const float advance = g.advance * size;
        const bool space = cp == U' ' || cp == U'\t';
        // Spaces never force a break, so they may hang past the edge. The last test lets a glyph
        // wider than the rectangle stand alone on its line instead of producing empty lines
        // forever.
        if (!space && penX + advance > maxWidth + 1e-3f && static_cast<int>(glyphs_.size()) > line.first) {
            const int here = static_cast<int>(glyphs_.size());
            if (lastBreak > line.first) {
                const int brk = lastBreak;
                endLine(brk, brk);
                if (brk == here) penX = 0;  // the word starts with this glyph: nothing is carried
            } else {
                // A word cut in two does not count as fitting, so a best fit shrinks until
                // every word is whole.
                endLine(here, here);
                penX = 0;
                widthFits = false;
            }
            prev = nullptr;
        }
        glyphs_.push_back({&g, cp, {penX, 0}});
        penX += advance;
        prev = &g;
        if (space) lastBreak = static_cast<int>(glyphs_.size());
    }
    // The last line is added even when it has no glyphs, so empty text still measures one line
    // high and n is at least 1.
    line.count = static_cast<int>(glyphs_.size()) - line.first;
    line.width = lineWidth(static_cast<int>(glyphs_.size()));
    lines_.push_back(line);

    float widest = 0;
    for (const Line& l : lines_) {
        widest = std::max(widest, l.width);
        // This also applies with wrap off, so a best fit shrinks until the longest unwrapped line
        // fits.
        if (l.width > rect.x + 1e-3f) widthFits = false;
    }
    const auto n = static_cast<float>(lines_.size());
    const float ascent = font.ascent() * size, descent = font.descent() * size;
    // Only the gaps between baselines use the line spacing. With a line height of 48, ascent 32
    // and descent -8, two lines take 48 + 40 = 88.
    const float blockHeight = (n - 1) * lineHeight + (ascent - descent);
    extent_ = {widest, blockHeight};
    fits_ = widthFits && blockHeight <= rect.y + 1e-3f;

    // Relies on the enum numbering the anchors row by row from the upper left: value 4 gives row
    // 1, column 1.
    const int a = static_cast<int>(s.alignment);
    const int row = a / 3, col = a % 3;  // row 0 upper, 1 middle, 2 lower; col 0 left ...
    // The top edge of the block, with y up: a block of 40 in a height of 100 starts at 100, 70 or
    // 40 for upper, middle and lower.
    float top = rect.y;
    if (row == 1) top = (rect.y + blockHeight) * 0.5f;
    if (row == 2) top = blockHeight;

    std::vector<Line>& kept = spareLines_;
    kept.clear();
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        Line& l = lines_[li];
        l.baseline = top - ascent - static_cast<float>(li) * lineHeight;
        // Only the bottom edge is tested, so a tall centred block keeps the lines that stick out
        // above the rectangle.
        if (s.truncate && l.baseline + descent < -1e-3f) {
            for (int i = l.first; i < l.first + l.count; ++i)
                glyphs_[static_cast<std::size_t>(i)].glyph = nullptr;
            continue;
        }
        float x0 = 0;
        // A line wider than the rectangle gets a negative x0 and hangs over both sides equally.
        if (col == 1) x0 = (rect.x - l.width) * 0.5f;
        if (col == 2) x0 = rect.x - l.width;
        for (int i = l.first; i < l.first + l.count; ++i) {
            Placed& p = glyphs_[static_cast<std::size_t>(i)];
            p.pen.x += x0;
            p.pen.y = l.baseline;
        }
        kept.push_back(l);
    }
    if (kept.size() != lines_.size()) {
        // Truncated lines leave no glyphs behind.
        std::vector<Placed>& glyphs = spareGlyphs_;
        glyphs.clear();
        // Copies the surviving glyphs together and renumbers each line's first to match. The swaps
        // keep both buffers' capacity for the next layout.
        for (Line& l : kept) {
            const int first = static_cast<int>(glyphs.size());
            for (int i = l.first; i < l.first + l.count; ++i)
                glyphs.push_back(glyphs_[static_cast<std::size_t>(i)]);
            l.first = first;
        }
        glyphs_.swap(glyphs);
        lines_.swap(kept);
    }
}

TextLayout TextLayout::Build(std::string_view utf8, const TextSettings& s, glm::vec2 rect) {
    TextLayout out;
    Build(utf8, s, rect, out);
    return out;
}

void TextLayout::Build(std::string_view utf8, const TextSettings& s, glm::vec2 rect, TextLayout& out) {
    // The reset comes before the font check, so a reused layout without a font ends up empty with
    // size 0 rather than keeping its old glyphs.
    out.glyphs_.clear();
    out.lines_.clear();
    out.fontSize_ = 0;
    out.extent_ = glm::vec2(0);
    out.fits_ = true;
    if (!s.font) return;
    thread_local std::u32string text = [] {  // kept for its capacity
        std::u32string t;
        t.reserve(256);
        return t;
    }();
    Decode(utf8, text);
    if (!s.bestFit) {
        out.Run(text, s, s.fontSize, rect);
        return;
    }
    // Largest whole size that fits; the smallest one when none does.
    int lo = std::max(1, std::min(s.minSize, s.maxSize)), hi = std::max(s.minSize, s.maxSize);
    int best = lo;
    // Assumes that if a size fits, smaller ones do too. For 10..40 where 17 is the largest fit, it
    // tries 25, 17, 21, 19 and 18.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        out.Run(text, s, static_cast<float>(mid), rect);
        if (out.fits()) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The last size tried may be one that failed, such as 18 above, so the layout is rebuilt at
    // the best size.
    if (out.fontSize() != static_cast<float>(best)) out.Run(text, s, static_cast<float>(best), rect);
}

}  // namespace engine
