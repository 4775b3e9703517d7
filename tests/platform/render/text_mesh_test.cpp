#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextMesh.h"

using namespace engine;

TEST(FontAtlasTest, DecodesUtf8AndReplacesMalformedBytes) {
    struct Case {
        std::string in;
        std::vector<std::uint32_t> out;
    };
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xD0\x9F\xD1\x80\xD0\xB8", {0x41F, 0x440, 0x438}},  // При
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", {0x20AC, 0x1F600}},
        {"a\xFFz", {'a', 0xFFFD, 'z'}},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
        {"\xE2\x82", {0xFFFD}},                      // cut short
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FontAtlas::DecodeUtf8(c.in), c.out) << c.in;
}

TEST(TextMeshTest, LaysOutLatinAndCyrillicAroundTheAnchor) {
    FontAtlas& font = FontAtlas::Instance();
    ASSERT_TRUE(font.loaded()) << font.error();
    Scene scene;
    auto* t = scene.CreateGameObject("Label")->AddComponent<TextMesh>("Привет, liftoff!");
    t->characterSize(2);
    ASSERT_EQ(t->quads().size(), 15u);  // every glyph but the space
    for (const auto& q : t->quads()) {
        EXPECT_LT(q.min.x, q.max.x);
        EXPECT_LT(q.min.y, q.max.y);
        EXPECT_LT(q.texMin.x, q.texMax.x);
    }
    const Bounds b = t->localBounds();
    EXPECT_NEAR(b.center.x, 0, 1e-4f);  // middle-centre anchor
    EXPECT_NEAR(b.center.y, 0, 1e-4f);
    EXPECT_NEAR(b.size().y, 2, 1e-3f);  // one line = characterSize
    EXPECT_GT(b.size().x, 10);

    const float oneLineWidth = b.size().x;
    t->text("Привет,\nliftoff!");
    t->anchor(TextAnchor::UpperLeft);
    const Bounds b2 = t->localBounds();
    EXPECT_NEAR(b2.max().y, 0, 1e-4f);
    EXPECT_NEAR(b2.min().x, 0, 1e-4f);
    EXPECT_NEAR(b2.size().y, 4, 1e-3f);
    EXPECT_LT(b2.size().x, oneLineWidth);
    for (const auto& q : t->quads()) {
        EXPECT_GE(q.min.x, -0.3f);
        EXPECT_LE(q.max.y, 0.3f);
    }
    // A character the font lacks is drawn as '?', not dropped.
    t->text("\xE2\x9B\xB5");
    EXPECT_EQ(t->quads().size(), 1u);
}
