/*
 * Checks the triangles an Image builds for filled, sliced, plain and layered sprites by reading
 * vertex positions, texture coordinates, colours and indices, so nothing has to be drawn. The
 * fixture holds one 400 x 200 image centred on a canvas; a test changes its properties and then
 * asks for the mesh again, so each change must show in the very next mesh. Small helpers reduce a
 * mesh to its bounds or answer whether it covers a point. The last test needs no scene and samples
 * the distance functions of the built-in sprites on a grid.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestKit.h"
#include "platform/ui/Sprites.h"

using namespace engine;

namespace {

class ImageMesh : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Input::screenSize({1080, 1920});
        canvas = uitest::MakeCanvas(scene);
        image = uitest::MakeImage(scene, canvas, "Bar", {0, 0}, {400, 200});
    }
    void TearDown() override { Input::Reset(); }
    // Takes the rectangle from the RectTransform on each call, so a test that writes sizeDelta
    // gets a mesh of the new size. The result is a reference: read it before changing the image
    // and calling again.
    const UiMesh& Mesh() { return image->Mesh(image->rectTransform()->rect()); }

    Scene scene;
    GameObject* canvas = nullptr;
    Image* image = nullptr;
};

// Starts inside out so that the first vertex sets both corners. A mesh without vertices stays at
// 1e9 and -1e9, which fails the comparisons instead of passing as a rectangle at the origin.
struct Extent {
    glm::vec2 min{1e9f}, max{-1e9f};
};
Extent PosExtent(const UiMesh& m) {
    Extent e;
    for (const UiVertex& v : m.vertices) {
        e.min = glm::min(e.min, v.pos);
        e.max = glm::max(e.max, v.pos);
    }
    return e;
}
Extent UvExtent(const UiMesh& m) {
    Extent e;
    for (const UiVertex& v : m.vertices) {
        e.min = glm::min(e.min, v.uv);
        e.max = glm::max(e.max, v.uv);
    }
    return e;
}

// Whether a point lies in one of the mesh's triangles.
bool Covers(const UiMesh& m, glm::vec2 p) {
    // Twice the signed area of the triangle a, b, c: positive when c lies to the left of the line
    // from a to b, zero when it is on that line.
    auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // Written as i + 2 < size because size is unsigned: size - 2 would wrap around for an empty
    // mesh.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec2 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos,
                        c = m.vertices[m.indices[i + 2]].pos;
        const float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        // A point is outside when it lies to the left of one edge and to the right of another.
        // Accepting all-negative as well as all-positive makes the test independent of the
        // winding, and zeros count for neither side, so points on an edge are covered.
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

// As the cases use it, origin 0 fills from the left or the bottom and origin 1 from the right or
// the top. Vertical, origin 0, amount 0.3 keeps 0.3 * 200 = 60 units above -100, so the quad ends
// at -40; with v growing downwards that is the lower part of the texture, 0.7 to 1.
struct LinearFill {
    Image::FillMethod method;
    int origin;
    float amount;
    glm::vec2 min, max;      // expected quad extent (the rect is -200..200 x -100..100)
    glm::vec2 uvMin, uvMax;  // expected texel extent as fractions of the sprite's region (v grows downwards)
};

TEST_F(ImageMesh, LinearFillCutsTheQuadAndItsTexture) {
    image->sprite("circle");
    image->type(Image::Type::Filled);
    const AtlasRegion& reg = Sprites::Get("circle")->Region(0);
    const LinearFill cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f, {-200, -100}, {0, 100}, {0, 0}, {0.5f, 1}},
        {Image::FillMethod::Horizontal, 1, 0.25f, {100, -100}, {200, 100}, {0.75f, 0}, {1, 1}},
        {Image::FillMethod::Vertical, 0, 0.3f, {-200, -100}, {200, -40}, {0, 0.7f}, {1, 1}},
        {Image::FillMethod::Vertical, 1, 0.5f, {-200, 0}, {200, 100}, {0, 0}, {1, 0.5f}},
        {Image::FillMethod::Horizontal, 0, 1.0f, {-200, -100}, {200, 100}, {0, 0}, {1, 1}},
    };
    for (const LinearFill& c : cases) {
        image->fillMethod(c.method);
        image->fillOrigin(c.origin);
        image->fillAmount(c.amount);
        const UiMesh& m = Mesh();
        const Extent p = PosExtent(m), uv = UvExtent(m);
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                                 std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        EXPECT_NEAR(p.min.x, c.min.x, 1e-3f) << what;
        EXPECT_NEAR(p.min.y, c.min.y, 1e-3f) << what;
        EXPECT_NEAR(p.max.x, c.max.x, 1e-3f) << what;
        EXPECT_NEAR(p.max.y, c.max.y, 1e-3f) << what;
        // Texture coordinates are compared in atlas texels, so the expected fractions are scaled
        // by the region's size and shifted by its position.
        const glm::vec2 r0(reg.x, reg.y), rs(reg.w, reg.h);
        EXPECT_NEAR(uv.min.x, r0.x + c.uvMin.x * rs.x, 1e-2f) << what;
        EXPECT_NEAR(uv.max.x, r0.x + c.uvMax.x * rs.x, 1e-2f) << what;
        EXPECT_NEAR(uv.min.y, r0.y + c.uvMin.y * rs.y, 1e-2f) << what;
        EXPECT_NEAR(uv.max.y, r0.y + c.uvMax.y * rs.y, 1e-2f) << what;
        // Covered area matches the fill.
        EXPECT_NEAR(m.Area(), 400 * 200 * c.amount, 0.5f) << what;
    }
}

TEST_F(ImageMesh, RadialFillSweepsFromItsOriginLikeAClockHand) {
    // The area check needs a square. On the 400 x 200 rectangle an eighth of a turn from the top
    // would end at (100, 100) and cover 5000 of 80000 units, a sixteenth; here it covers 5000 of
    // 40000.
    image->rectTransform()->sizeDelta({200, 200});
    image->type(Image::Type::Filled);
    image->fillMethod(Image::FillMethod::Radial360);
    image->fillOrigin(Image::Origin360::Top);
    const float full = 200 * 200;
    // The points are measured from the centre. For amount 0.125 the hand stops at 45 degrees: (20,
    // 80) is about 14 degrees from the top and covered, (80, 20) about 76 degrees and not. The
    // full circle leaves no gap, so its outside point lies beyond the rectangle.
    struct Case {
        float amount;
        bool clockwise;
        glm::vec2 inside, outside;  // a point that is covered and one that is not
    };
    const Case cases[] = {
        {0.25f, true, {50, 50}, {-50, 50}},    // top-right quarter
        {0.25f, false, {-50, 50}, {50, 50}},   // top-left quarter
        {0.125f, true, {20, 80}, {80, 20}},    // up to the top-right corner
        {0.5f, true, {60, -60}, {-10, -60}},   // right half
        {0.75f, true, {-60, -60}, {-60, 60}},  // all but the top-left quarter
        {1.0f, true, {-90, 90}, {500, 500}},
    };
    for (const Case& c : cases) {
        image->fillClockwise(c.clockwise);
        image->fillAmount(c.amount);
        const UiMesh& m = Mesh();
        const std::string what = "amount " + std::to_string(c.amount) + (c.clockwise ? " cw" : " ccw");
        // On a square, multiples of an eighth cover exactly that share of the area.
        EXPECT_NEAR(m.Area(), full * c.amount, 1.0f) << what;
        EXPECT_TRUE(Covers(m, c.inside)) << what;
        EXPECT_FALSE(Covers(m, c.outside)) << what;
    }
    // Nothing to fill must give no geometry at all, not triangles of zero area.
    image->fillAmount(0);
    EXPECT_TRUE(Mesh().empty());
}

// NaN has to end up as 0. It compares false with both limits, so an ordinary clamp would let it
// through into the vertex positions.
TEST_F(ImageMesh, FillAmountIsClampedToTheUnitRange) {
    const float in[] = {1.5f, -0.5f, NAN, 0.4f};
    const float out[] = {1.0f, 0.0f, 0.0f, 0.4f};
    for (int i = 0; i < 4; ++i) {
        image->fillAmount(in[i]);
        EXPECT_EQ(image->fillAmount(), out[i]) << i;
    }
}

TEST_F(ImageMesh, SlicedPanelKeepsItsCornersAndFitsSmallRects) {
    image->sprite("panel");  // 96 x 96 with 40-pixel corners
    image->type(Image::Type::Sliced);
    // Lists the distinct vertex columns from left to right. Neighbouring slices meet at the same
    // x, so values closer than 1e-3 are merged after sorting; unique only looks at neighbours.
    auto xs = [&] {
        std::vector<float> v;
        for (const UiVertex& vert : Mesh().vertices) v.push_back(vert.pos.x);
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return std::abs(a - b) < 1e-3f; }),
                v.end());
        return v;
    };
    EXPECT_EQ(xs(), (std::vector<float>{-200, -160, 160, 200}));
    image->pixelsPerUnitMultiplier(2);  // half-size corners
    EXPECT_EQ(xs(), (std::vector<float>{-200, -180, 180, 200}));
    image->pixelsPerUnitMultiplier(1);
    // Narrower than both corners: they shrink together so the panel stays rounded.
    image->rectTransform()->sizeDelta({60, 200});
    // The corners want 40 + 40 = 80 units but only 60 are there, so both shrink by 60 / 80 to 30
    // and meet at 0, leaving three columns instead of four.
    EXPECT_EQ(xs(), (std::vector<float>{-30, 0, 30}));
    // Nine slices, each corner keeps the texture's corner.
    image->rectTransform()->sizeDelta({400, 200});
    EXPECT_EQ(Mesh().indices.size(), 9u * 6u);
}

TEST_F(ImageMesh, PlainColourAndSpriteLayersCarryTheTint) {
    image->color({1, 0, 0, 0.5f});
    const UiMesh& plain = Mesh();
    ASSERT_EQ(plain.vertices.size(), 4u);
    for (const UiVertex& v : plain.vertices) EXPECT_EQ(v.color, UiMesh::PackColor({1, 0, 0, 0.5f}));

    // The coin's layers keep their own colours, multiplied by the image colour.
    image->color({1, 1, 1, 1});
    image->sprite("coin");
    // Each layer is drawn as a quad of its own, hence four vertices per layer.
    const std::size_t layers = Sprites::Get("coin")->layers().size();
    EXPECT_EQ(Mesh().vertices.size(), layers * 4);
    image->color({0, 0, 0, 1});
    // The mask drops the top byte, the alpha, which stays set under an opaque black tint; the
    // three colour bytes must all be zero.
    for (const UiVertex& v : Mesh().vertices) EXPECT_EQ(v.color & 0x00ffffffu, 0u);
    // preserveAspect fits the square icon into the 400 x 200 rectangle.
    image->preserveAspect(true);
    const Extent e = PosExtent(Mesh());
    EXPECT_NEAR(e.max.x - e.min.x, 200, 1e-3f);
    EXPECT_NEAR(e.max.y - e.min.y, 200, 1e-3f);
}

TEST(SpriteCatalogue, BuiltInIconsHaveShapesInsideTheirBox) {
    for (const char* name :
         {"coin",          "diamond", "lock",     "video",      "play",       "star",        "star_empty",
          "cup",           "finger",  "arrow_up", "arrow_down", "arrow_left", "arrow_right", "hat",
          "cap",           "crown",   "gear",     "close",      "plus",       "check",       "panel",
          "panel_outline", "button",  "circle",   "ring",       "bar",        "glow",        "shadow"}) {
        const Sprite* s = Sprites::Get(name);
        ASSERT_NE(s, nullptr) << name;
        // Every shape has an inside, and the sprite's edge is outside it (nothing is cut off).
        for (int i = 0; i < s->shapeCount(); ++i) {
            bool inside = false;
            float edgeMin = 1e9f;
            const glm::vec2 size = s->size();
            // Both ends are included, so the 33 x 33 samples also run along the sprite's outline.
            // A shape must be wide enough to catch a sample, as the steps are 1/32 of the sprite's
            // size.
            for (int y = 0; y <= 32; ++y)
                for (int x = 0; x <= 32; ++x) {
                    const glm::vec2 p = size * glm::vec2(x, y) / 32.0f;
                    const float d = s->Distance(i, p);
                    if (d < 0) inside = true;
                    if (x == 0 || y == 0 || x == 32 || y == 32) edgeMin = std::min(edgeMin, d);
                }
            EXPECT_TRUE(inside) << name << " shape " << i;
            // Sprites with a border are exempt: their shapes may reach the edge.
            if (!s->hasBorder()) {
                EXPECT_GT(edgeMin, 0) << name << " shape " << i << " touches the border";
            }
        }
    }
    EXPECT_EQ(Sprites::Get("no_such_icon"), nullptr);
}

}  // namespace
