/*
 * Checks where rectangles land for given anchors, pivots, offsets, parents, transforms and screen
 * sizes. The fixture's 1080 x 1920 screen makes one canvas unit one pixel, which lets most
 * expected values be worked out by hand; only the scaling test changes the screen. Positions are
 * mainly read on demand from the RectTransform, and two tests also build a CanvasTree, because
 * both ways must give the same layout.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestKit.h"
#include "platform/ui/CanvasTree.h"

using namespace engine;

namespace {

class RectLayout : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::screenSize({1080, 1920});
        canvas = uitest::MakeCanvas(scene);
    }
    // The screen size is shared through Input, so it is reset here too; otherwise the sizes set by
    // the scaling test would outlive it.
    void TearDown() override { Input::Reset(); }
    Scene scene;
    GameObject* canvas = nullptr;
};

void ExpectRect(const UiRect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

// The size is the anchor span times the parent's size plus sizeDelta; the pivot then sits at
// position from its matching point in the anchor span. For the half-width band that gives a width
// of 0.5 * 1080 + 0 = 540 from x = 270, and with the pivot on the top edge at 960 the lower edge
// is 960 - 200 = 760.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    UiRect expected;  // canvas units from the canvas's lower-left corner
};

TEST_F(RectLayout, AnchorsPivotAndStretchPlaceTheRectangle) {
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {100, 50}, {960, 1840, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30, 1040, 1860}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 80}, {50, 10, 980, 80}},
        {"pivot at lower-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 20},
         {100, 100},
         {550, 980, 100, 100}},
        {"half-width band hanging from the middle",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0.5f, 1},
         {0, 0},
         {0, 200},
         {270, 760, 540, 200}},
        {"shifted stretch", {0, 0}, {1, 1}, {0, 0}, {15, 25}, {0, 0}, {15, 25, 1080, 1920}},
    };
    for (const LayoutCase& c : cases) {
        GameObject* go = scene.CreateGameObject(c.name, &canvas->transform());
        auto* rt = RectTransform::Of(*go);
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->pivot(c.pivot);
        rt->anchoredPosition(c.position);
        rt->sizeDelta(c.sizeDelta);
        ExpectRect(rt->canvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.name);
        // The tree used for drawing and hit tests agrees with the on-demand answer.
        go->AddComponent<Image>();
        CanvasTree tree;
        tree.Build({1080, 1920}, &scene);
        ASSERT_EQ(tree.nodes().size(), 1u);
        const CanvasTree::Node& n = tree.nodes()[0];
        // The node keeps its own rectangle and a mapping for it. Mapping two opposite corners is
        // enough because no case here rotates.
        ExpectRect(UiRect::MinMax(n.hit.Apply(n.rect.min()), n.hit.Apply(n.rect.max())), c.expected.x,
                   c.expected.y, c.expected.width, c.expected.height, c.name);
        // The next case again expects exactly one node in its tree, so this object must be gone by
        // then.
        scene.Destroy(go);
        scene.Frame(1 / 60.0f);
    }
}

TEST_F(RectLayout, ChildrenLayOutInsideTheirParent) {
    GameObject* panel = scene.CreateGameObject("Panel", &canvas->transform());
    RectTransform::Of(*panel)->Stretch({20, 30}, {-20, -30});
    GameObject* badge = scene.CreateGameObject("Badge", &panel->transform());
    // The badge hangs by its own top-left corner. The panel spans (20, 30) to (1060, 1890), so x
    // is 20 + 10 = 30 and y is 1890 - 10 - 50 = 1830.
    RectTransform::Of(*badge)->Place({0, 1}, {10, -10}, {50, 50});
    ExpectRect(RectTransform::Of(*badge)->canvasRect(), 30, 1830, 50, 50, "top-left badge");

    // Moving the parent moves the child; offsets read back as set.
    RectTransform::Of(*panel)->offsetMin({100, 30});
    ExpectRect(RectTransform::Of(*badge)->canvasRect(), 110, 1830, 50, 50, "after the parent shrank");
    // Writing one offset changes both size and position underneath, yet the opposite edge must not
    // move, so offsetMax is checked as well.
    EXPECT_EQ(RectTransform::Of(*panel)->offsetMin(), glm::vec2(100, 30));
    EXPECT_EQ(RectTransform::Of(*panel)->offsetMax(), glm::vec2(-20, -30));
}

TEST_F(RectLayout, ScaleAndRotationComeFromTheTransformAboutThePivot) {
    GameObject* go = uitest::MakeRect(scene, canvas, "Card", {0, 0}, {200, 100});
    go->transform().localScale({2, 2, 1});
    ExpectRect(RectTransform::Of(*go)->canvasRect(), 340, 860, 400, 200, "scaled about the centre");
    // Undone before the turn so that the two effects are measured separately. The quarter turn
    // swaps the sides: 100 wide and 200 high around (540, 960) starts at (490, 860).
    go->transform().localScale({1, 1, 1});
    go->transform().localEulerAngles({0, 0, 90});
    ExpectRect(RectTransform::Of(*go)->canvasRect(), 490, 860, 100, 200, "quarter turn");
}

TEST_F(RectLayout, TransformPositionAndAnchoredPositionStayInStep) {
    GameObject* go = uitest::MakeRect(scene, canvas, "Icon", {100, -50}, {80, 80});
    // UI world space is screen pixels from the lower-left corner.
    const glm::vec3 world = go->transform().position();
    EXPECT_NEAR(world.x, 540 + 100, 1e-3f);
    EXPECT_NEAR(world.y, 960 - 50, 1e-3f);
    // Writing the Transform (as an effect or a follower does) moves the rectangle.
    go->transform().position({300, 400, 0});
    EXPECT_NEAR(RectTransform::Of(*go)->anchoredPosition().x, 300 - 540, 1e-3f);
    EXPECT_NEAR(RectTransform::Of(*go)->anchoredPosition().y, 400 - 960, 1e-3f);
    ExpectRect(RectTransform::Of(*go)->canvasRect(), 260, 360, 80, 80, "after a Transform write");
    // And the rectangle keeps its anchored position when the parent is laid out again.
    CanvasTree tree;
    // A layout pass that still worked from the old anchored position would put the icon back at
    // (640, 910).
    tree.Build({1080, 1920}, &scene);
    ExpectRect(RectTransform::Of(*go)->canvasRect(), 260, 360, 80, 80, "after a layout pass");
}

// canvasSize times scale gives the screen size again. Match 0 follows the width alone and match 1
// the height alone.
struct ScaleCase {
    glm::vec2 screen;
    float match;
    float scale;
    glm::vec2 canvasSize;
};

TEST_F(RectLayout, ReferenceResolutionScalesTheCanvasToTheScreen) {
    // The blend averages logarithms, not ratios. The width ratio is 1 and the height ratio 1.3125,
    // so one half gives the square root, about 1.146, where a plain average would give 1.156.
    const float tall = std::exp2(0.5f * std::log2(2520.0f / 1920.0f));  // 9:21 with the blend at one half
    const ScaleCase cases[] = {
        {{540, 960}, 0.5f, 0.5f, {1080, 1920}},
        {{1080, 1920}, 0.5f, 1.0f, {1080, 1920}},
        {{1080, 2520}, 0.0f, 1.0f, {1080, 2520}},
        {{1080, 2520}, 1.0f, 2520.0f / 1920.0f, {1080 * 1920.0f / 2520.0f, 1920}},
        {{1080, 2520}, 0.5f, tall, {1080 / tall, 2520 / tall}},
    };
    // One bar serves all cases and is not touched between them, so its rectangle has to follow the
    // new screen size and match by itself.
    GameObject* bar = scene.CreateGameObject("TopBar", &canvas->transform());
    auto* rt = RectTransform::Of(*bar);
    rt->SetAnchors({0, 1}, {1, 1});
    rt->pivot({0.5f, 1});
    rt->anchoredPosition({0, -40});
    rt->sizeDelta({-80, 120});
    for (const ScaleCase& c : cases) {
        Input::screenSize(c.screen);
        auto* cv = canvas->GetComponent<Canvas>();
        cv->matchWidthOrHeight(c.match);
        EXPECT_NEAR(cv->scaleFactor(), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
        EXPECT_NEAR(cv->size().x, c.canvasSize.x, 0.05f);
        EXPECT_NEAR(cv->size().y, c.canvasSize.y, 0.05f);
        // The bar stays glued to the top edge, 40 canvas units down, 40 in from each side.
        const UiRect px = rt->screenRect();
        // screenRect counts y from the top of the screen, unlike canvasRect. At scale 0.5 on 540 x
        // 960 the bar is at (20, 20), 540 - 40 = 500 wide and 60 high.
        EXPECT_NEAR(px.y, 40 * c.scale, 0.05f);
        EXPECT_NEAR(px.x, 40 * c.scale, 0.05f);
        EXPECT_NEAR(px.width, c.screen.x - 80 * c.scale, 0.05f);
        EXPECT_NEAR(px.height, 120 * c.scale, 0.05f);
    }
}

}  // namespace
