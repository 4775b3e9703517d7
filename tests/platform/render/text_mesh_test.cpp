#include <gtest/gtest.h>

#include <string>

#include "platform/core/AllocationCounter.h"
#include "platform/core/BlockPool.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextMesh.h"
#include "support/CountingAllocator.h"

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

// A text in a template (the record chest's label) is taken back by the clone pool: the reused
// clone shows its template's text and settings, then the text it is given, laid out anew; and
// relabelling a warm clone allocates nothing.
TEST(TextMeshTest, AReusedCloneShowsItsTemplatesTextThenItsNewText) {
    ASSERT_TRUE(FontAtlas::Instance().loaded()) << FontAtlas::Instance().error();
    Scene scene;
    const Template sign{"Sign", [](Scene& s) {
                            GameObject* root = s.CreateGameObject("Sign");
                            auto* t =
                                s.CreateGameObject("Label", &root->transform())->AddComponent<TextMesh>("GO");
                            t->characterSize(0.5f);
                            t->billboard(true);
                            return root;
                        }};
    const auto label = [](GameObject* go) {
        return go->transform().GetChild(0)->gameObject().GetComponent<TextMesh>();
    };
    GameObject* first[2] = {scene.Instantiate(sign, nullptr), scene.Instantiate(sign, nullptr)};
    for (GameObject* go : first) {
        TextMesh* t = label(go);
        t->text("+125 diamonds");
        t->characterSize(3);
        t->color({1, 0, 0, 1});
        t->billboard(false);
        ASSERT_EQ(t->quads().size(), 12u);  // every glyph but the space
    }
    const float longWidth = label(first[0])->localBounds().size().x;
    scene.Destroy(first[0]);
    scene.Destroy(first[1]);
    scene.Frame(0.02f);

    GameObject* again = scene.Instantiate(sign, nullptr);
    ASSERT_TRUE(again == first[0] || again == first[1]) << "the sign is taken back from the pool";
    TextMesh* t = label(again);
    EXPECT_EQ(t->text(), "GO");
    EXPECT_EQ(t->characterSize(), 0.5f);
    EXPECT_EQ(t->color(), glm::vec4(1));
    EXPECT_TRUE(t->billboard());
    EXPECT_EQ(t->quads().size(), 2u);
    EXPECT_NEAR(t->localBounds().size().y, 0.5f, 1e-3f);
    t->text("7");
    EXPECT_EQ(t->quads().size(), 1u);
    EXPECT_LT(t->localBounds().size().x, longWidth / 10);

    if (!AllocationCounter::available()) return;
    const auto relabel = [&] {
        for (int i = 0; i < 50; ++i) {
            t->text("+" + std::to_string(100 + i));  // short: no heap for the string itself
            ASSERT_EQ(t->quads().size(), 4u);
        }
    };
    t->text("+125 diamonds");  // the longest label once: the lists grow to it
    (void)t->quads();
    relabel();  // the digits' glyphs go into the atlas
    testsupport::AllocationCount count;
    relabel();
    EXPECT_EQ(count.count(), 0);
}

// A label first shown in play (a flight's distance sign): glyphs made beforehand leave the
// atlas untouched, still take their places in the order they are first drawn, and drawing them
// then allocates nothing.
TEST(FontAtlasTest, PrefetchedGlyphsTakeTheirPlacesWhenFirstDrawnWithoutAllocating) {
    FontAtlas& font = FontAtlas::Instance();
    ASSERT_TRUE(font.loaded()) << font.error();
    Scene scene;
    scene.CreateGameObject("Warm")->AddComponent<TextMesh>("warm up")->quads();
    const std::uint64_t version = font.version();
    const int rows = font.usedRows();
    FontAtlas::Prefetch("\xCF\x80\xCE\xB8\xCF\x80");  // Greek pi, theta: drawn by no other test
    EXPECT_TRUE(FontAtlas::FetchPending());           // one glyph per call (per drawn frame)
    EXPECT_TRUE(FontAtlas::FetchPending());
    EXPECT_FALSE(FontAtlas::FetchPending()) << "the second pi is made once";
    EXPECT_EQ(font.version(), version) << "the atlas is untouched";
    EXPECT_EQ(font.usedRows(), rows);
    auto* label = scene.CreateGameObject("Label")->AddComponent<TextMesh>("\xCE\xB8\xCF\x80");  // theta first
    testsupport::AllocationCount count;
    const long long heap = BlockPool::heapBlocks();
    ASSERT_EQ(label->quads().size(), 2u);
    if (AllocationCounter::available()) EXPECT_EQ(count.count() - (BlockPool::heapBlocks() - heap), 0);
    EXPECT_GT(font.version(), version);
    const Glyph& theta = font.Get(0x3B8);
    const Glyph& pi = font.Get(0x3C0);
    ASSERT_TRUE(theta.hasBitmap && pi.hasBitmap);
    const auto before = [](const Glyph& a, const Glyph& b) {
        return a.texMin.y < b.texMin.y || (a.texMin.y == b.texMin.y && a.texMin.x < b.texMin.x);
    };
    EXPECT_TRUE(before(theta, pi)) << "placed in the order first drawn, not the order made";
}
