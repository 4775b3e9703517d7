#include <gtest/gtest.h>

#include <string>

#include "platform/core/BlockPool.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiAtlas.h"
#include "support/CountingAllocator.h"

using namespace engine;

namespace {

TextSettings Bold(float size, TextAnchor a = TextAnchor::UpperLeft) {
    TextSettings s;
    s.font = &Font::Bold();
    s.fontSize = size;
    s.alignment = a;
    return s;
}

std::u32string LineText(const TextLayout& t, const TextLayout::Line& l) {
    std::u32string out;
    for (int i = l.first; i < l.first + l.count; ++i)
        out.push_back(t.glyphs()[static_cast<std::size_t>(i)].codepoint);
    while (!out.empty() && out.back() == U' ') out.pop_back();
    return out;
}

// A counter's digit first shown in play: its field, read (or made) beforehand, reaches the atlas
// only when the glyph is first drawn, and then without a file read or an allocation.
TEST(TextLayout, PrefetchedFieldsReachTheAtlasWhenFirstDrawnWithoutAllocating) {
    Font& font = Font::Bold();
    ASSERT_TRUE(font.loaded());
    const std::uint64_t version = UiAtlas::Instance().version();
    Font::Prefetch(true, "\u03A9\u03BB");  // Greek omega, lambda: drawn by no other test
    EXPECT_TRUE(Font::FetchPending());     // one glyph per call (per drawn frame)
    EXPECT_TRUE(Font::FetchPending());
    EXPECT_FALSE(Font::FetchPending());
    EXPECT_EQ(UiAtlas::Instance().version(), version) << "the atlas is untouched";
    const Font::Glyph& lambda = font.GetGlyph(U'\u03BB');
    testsupport::AllocationCount count;
    const long long heap = BlockPool::heapBlocks();
    EXPECT_TRUE(font.Region(lambda).valid());
    if (AllocationCounter::available()) EXPECT_EQ(count.count() - (BlockPool::heapBlocks() - heap), 0);
    EXPECT_NE(UiAtlas::Instance().version(), version);
    EXPECT_TRUE(font.Region(font.GetGlyph(U'\u03A9')).valid());
}

TEST(TextLayout, FacesLoadAndCoverLatinAndCyrillic) {
    for (Font* f : {&Font::Regular(), &Font::Bold()}) {
        ASSERT_TRUE(f->loaded()) << f->path();
        for (char32_t c = U'A'; c <= U'z'; ++c)
            if (c <= U'Z' || c >= U'a') {
                EXPECT_TRUE(f->HasGlyph(c)) << static_cast<int>(c);
            }
        for (char32_t c = 0x410; c <= 0x44f; ++c)
            EXPECT_TRUE(f->HasGlyph(c)) << std::hex << static_cast<int>(c);
        EXPECT_TRUE(f->HasGlyph(U'Ё'));
        EXPECT_TRUE(f->HasGlyph(U'ё'));
        EXPECT_GT(f->GetGlyph(U'Ж').advance, 0);
    }
    // A Cyrillic string lays out glyph by glyph, wider than its Latin look-alike letters alone.
    const TextLayout ru = TextLayout::Build("ПРИВЕТ МИР", Bold(40), {2000, 200});
    ASSERT_EQ(ru.glyphs().size(), 10u);
    EXPECT_EQ(ru.glyphs()[0].codepoint, U'П');
    EXPECT_GT(ru.extent().x, 200);
    // Its glyphs rasterise into the atlas.
    const Font::Glyph& zhe = Font::Bold().GetGlyph(U'Ж');
    EXPECT_TRUE(Font::Bold().Region(zhe).valid());
}

TEST(TextLayout, WrapsAtSpacesWithinTheWidth) {
    const std::string text = "FLY OVER 2000m TO ENABLE PARACHUTE";
    const float width = 300;
    const TextLayout t = TextLayout::Build(text, Bold(40), {width, 1000});
    ASSERT_GT(t.lines().size(), 1u);
    std::u32string joined;
    for (const auto& l : t.lines()) {
        EXPECT_LE(l.width, width + 1e-3f);
        const std::u32string s = LineText(t, l);
        EXPECT_NE(s.front(), U' ');
        joined += (joined.empty() ? U"" : U" ") + s;
    }
    EXPECT_EQ(joined, TextLayout::Decode(text));  // nothing lost, breaks only at spaces
    // Every line is as full as it can be: the next word would not have fitted.
    TextSettings unwrapped = Bold(40);
    unwrapped.wrap = false;
    for (std::size_t i = 0; i + 1 < t.lines().size(); ++i) {
        std::u32string next = LineText(t, t.lines()[i + 1]);
        next = next.substr(0, next.find(U' '));
        std::string probe;
        for (char32_t c : LineText(t, t.lines()[i]) + U" " + next)
            probe.push_back(static_cast<char>(c));  // ASCII text
        EXPECT_GT(TextLayout::Build(probe, unwrapped, {width, 1000}).extent().x, width) << probe;
    }

    // Newlines break; a word wider than the line breaks inside.
    const TextLayout nl = TextLayout::Build("LEVEL 7\nCOMPLETED!", Bold(40), {2000, 1000});
    ASSERT_EQ(nl.lines().size(), 2u);
    EXPECT_EQ(LineText(nl, nl.lines()[1]), U"COMPLETED!");
    const TextLayout longWord = TextLayout::Build("AAAAAAAAAAAAAAAAAAAA", Bold(40), {200, 1000});
    EXPECT_GT(longWord.lines().size(), 1u);
    for (const auto& l : longWord.lines()) EXPECT_LE(l.width, 200 + 1e-3f);
    // No wrapping: one long line.
    TextSettings noWrap = Bold(40);
    noWrap.wrap = false;
    EXPECT_EQ(TextLayout::Build(text, noWrap, {300, 1000}).lines().size(), 1u);
}

TEST(TextLayout, NineWayAlignmentPlacesTheBlock) {
    const glm::vec2 rect(600, 400);
    const float size = 40;
    Font& f = Font::Bold();
    for (int a = 0; a < 9; ++a) {
        const TextLayout t = TextLayout::Build("AB\nC", Bold(size, static_cast<TextAnchor>(a)), rect);
        ASSERT_EQ(t.lines().size(), 2u);
        const int row = a / 3, col = a % 3;
        for (const auto& l : t.lines()) {
            const float left = t.glyphs()[static_cast<std::size_t>(l.first)].pen.x;
            const float expected = col == 0 ? 0 : col == 1 ? (rect.x - l.width) / 2 : rect.x - l.width;
            EXPECT_NEAR(left, expected, 1e-3f) << "anchor " << a;
        }
        const float top = t.lines()[0].baseline + f.ascent() * size;
        const float bottom = t.lines()[1].baseline + f.descent() * size;
        const float expectedTop = row == 0 ? rect.y : row == 2 ? top - bottom : (rect.y + top - bottom) / 2;
        EXPECT_NEAR(top, expectedTop, 1e-3f) << "anchor " << a;
    }
}

TEST(TextLayout, BestFitPicksTheLargestSizeThatFits) {
    TextSettings s = Bold(40);
    s.bestFit = true;
    s.minSize = 10;
    s.maxSize = 80;
    const std::string text = "COLLECT 500 COINS TO OPEN THE CHEST";
    const glm::vec2 rect(400, 120);
    const TextLayout t = TextLayout::Build(text, s, rect);
    EXPECT_TRUE(t.fits());
    EXPECT_GE(t.fontSize(), 10);
    EXPECT_LT(t.fontSize(), 80);
    TextSettings bigger = s;
    bigger.bestFit = false;
    bigger.fontSize = t.fontSize() + 1;
    EXPECT_FALSE(TextLayout::Build(text, bigger, rect).fits());
    // Short text grows to the maximum.
    EXPECT_EQ(TextLayout::Build("OK", s, {400, 400}).fontSize(), 80);
    // A word is never cut while a smaller size keeps it whole, though two lines would fit.
    const TextLayout word = TextLayout::Build("GESPERRT", s, {150, 200});
    EXPECT_TRUE(word.fits());
    EXPECT_EQ(word.lines().size(), 1u);
    TextSettings fixed = s;
    fixed.bestFit = false;
    fixed.fontSize = 60;
    EXPECT_FALSE(TextLayout::Build("GESPERRT", fixed, {150, 200}).fits()) << "cut inside the word";
}

TEST(TextLayout, MalformedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(TextLayout::Decode("a\xff"
                                 "b"),
              U"a\ufffdb");
    EXPECT_EQ(TextLayout::Decode("\xd0"), U"\ufffd");  // cut short
    EXPECT_EQ(TextLayout::Decode("\xd0"
                                 "A"),
              U"\ufffdA");                                                 // bad continuation
    EXPECT_EQ(TextLayout::Decode("\xc0\xaf"), U"\ufffd\ufffd");            // overlong slash
    EXPECT_EQ(TextLayout::Decode("\xed\xa0\x80"), U"\ufffd\ufffd\ufffd");  // surrogate
    EXPECT_EQ(TextLayout::Decode("Ж€😀"), U"Ж€😀");
}

}  // namespace
