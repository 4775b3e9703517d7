/*
 * Checks generated geometry against values worked out by hand: closedness, winding, bounds,
 * volume, triangle counts and vertex welding. Closed solids run through one parameterised test,
 * once as built and once flattened, while open surfaces, triangulation, model assembly and welding
 * have tests of their own. The well-formedness helper comes first wherever it is used, because the
 * later checks on volume or normals mean little on a mesh with broken arrays. Tests that edit
 * vertex positions by hand and then read the bounds call Changed() in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include "platform/core/Transform.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/ModelBuilder.h"

using namespace engine;

namespace {
constexpr float kPi = glm::pi<float>();

// Every triangle's geometric normal must agree with its vertex normals (the front side is
// the side the normals point to), indices in range, arrays complete, normals unit length.
void ExpectWellFormed(const Mesh& m, const std::string& what) {
    // The order matters: array sizes and index range are proved before the loop below reads
    // vertices and normals without bounds checks. A failed ASSERT returns from this helper only,
    // so the calling test still runs its remaining checks.
    ASSERT_GT(m.triangleCount(), 0) << what;
    ASSERT_EQ(m.triangles.size() % 3, 0u) << what;
    ASSERT_EQ(m.normals.size(), m.vertices.size()) << what;
    ASSERT_EQ(m.colors.size(), m.vertices.size()) << what;
    for (auto i : m.triangles) ASSERT_LT(i, m.vertices.size()) << what;
    for (const auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << what;
    int disagreeing = 0;
    for (std::size_t i = 0; i < m.triangles.size(); i += 3) {
        const auto a = m.triangles[i], b = m.triangles[i + 1], c = m.triangles[i + 2];
        // The cross product's length is twice the triangle's area and its direction follows the
        // winding a, b, c.
        const glm::vec3 g = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        // Summing the three vertex normals tolerates smooth shading, where single normals lean
        // away from the face. A triangle of no area gives a dot product of 0 and so counts as
        // disagreeing too.
        if (glm::dot(g, m.normals[a] + m.normals[b] + m.normals[c]) <= 0) ++disagreeing;
    }
    EXPECT_EQ(disagreeing, 0) << what << ": triangles wound against their normals";
}

// One closed solid and its expected measures. The mesh comes from a factory rather than being
// stored, because the test flattens it in place and needs a fresh one for each shading.
struct SolidCase {
    std::string name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 size;         // expected bounds size
    float volume;           // expected volume
    // A fraction of the expected volume: 0.01 on a volume of 24 would allow 0.24 either way.
    // Curved solids need more room than flat-sided ones, since their facets only approximate the
    // surface.
    float volumeTolerance;  // relative
};
}  // namespace

class SolidTest : public ::testing::TestWithParam<SolidCase> {};

TEST_P(SolidTest, ClosedOutwardFacingCentredWithExpectedSizeAndVolume) {
    const SolidCase& c = GetParam();
    for (Shading shading : {Shading::Smooth, Shading::Flat}) {
        auto mesh = c.make();
        if (shading == Shading::Flat) mesh->Flatten();
        const std::string what = c.name + (shading == Shading::Flat ? " (flat)" : "");
        ExpectWellFormed(*mesh, what);
        EXPECT_TRUE(mesh->IsClosed()) << what;
        // The expected size alone would not notice a solid that is shifted, so the centre is
        // pinned to the origin separately.
        EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f) << what;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(mesh->bounds().size()[k], c.size[k], 1e-3f) << what << " axis " << k;
        EXPECT_NEAR(mesh->Volume(), c.volume, c.volume * c.volumeTolerance) << what;
    }
}

// Expected values come from closed formulas. The capsule's height of 3 includes its caps, leaving
// a cylinder of 3 - 2 * 0.5 = 2 plus one whole ball of radius 0.5. The torus spans 2 * (2 + 0.5) =
// 5 across and 2 * 0.5 = 1 in height. The wedge fills half of its 2 x 1 x 4 box, hence 4.
INSTANTIATE_TEST_SUITE_P(
    Builders, SolidTest,
    ::testing::Values(
        SolidCase{"Box",
                  [] {
                      return MeshBuilder::Box({2, 3, 4});
                  },
                  {2, 3, 4},
                  24,
                  1e-4f},
        SolidCase{
            "RoundedBox",
            [] {
                return MeshBuilder::RoundedBox({2, 3, 4}, 0.5f, 4);
            },
            {2, 3, 4},
            // inner box 1 x 2 x 3 grown by a ball of 0.5: abc + 2r(ab+bc+ca) + pi r^2 (a+b+c) + 4/3 pi r^3
            6 + 11 + kPi * 0.25f * 6 + 4.0f / 3 * kPi * 0.125f,
            0.01f},
        SolidCase{"RoundedBoxFullRadius",
                  [] {
                      // The radius of 5 is far more than half a side, so it has to be limited to
                      // 1. The box then becomes a unit ball, which is the volume expected below.
                      return MeshBuilder::RoundedBox({2, 2, 2}, 5, 6);
                  },
                  {2, 2, 2},
                  4.0f / 3 * kPi,
                  0.03f},
        SolidCase{"Sphere",
                  [] { return MeshBuilder::Sphere(1.5f, 32, 24); },
                  {3, 3, 3},
                  4.0f / 3 * kPi * 3.375f,
                  0.02f},
        SolidCase{"Icosphere", [] { return MeshBuilder::Icosphere(1, 3); }, {2, 2, 2}, 4.0f / 3 * kPi, 0.02f},
        SolidCase{"Capsule",
                  [] { return MeshBuilder::Capsule(0.5f, 3, 32, 8); },
                  {1, 3, 1},
                  kPi * 0.25f * 2 + 4.0f / 3 * kPi * 0.125f,
                  0.02f},
        SolidCase{"Cylinder", [] { return MeshBuilder::Cylinder(1, 2, 48); }, {2, 2, 2}, 2 * kPi, 0.01f},
        SolidCase{"Cone", [] { return MeshBuilder::Cone(1, 3, 48); }, {2, 3, 2}, kPi, 0.01f},
        SolidCase{"Torus",
                  [] { return MeshBuilder::Torus(2, 0.5f, 48, 24); },
                  {5, 1, 5},
                  2 * kPi* kPi * 2 * 0.25f,
                  0.02f},
        SolidCase{"Wedge", [] { return MeshBuilder::Wedge(2, 1, 4); }, {2, 1, 4}, 4, 1e-4f},
        SolidCase{"ExtrudedConcaveL",
                  [] {
                      // A 2 x 2 square without its upper right quarter has area 3, and a depth of
                      // 1 gives volume 3. The corner at (0, 0) is the concave one.
                      return MeshBuilder::Extrude({{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}}, 1);
                  },
                  {2, 2, 1},
                  3,
                  1e-4f},
        SolidCase{"ExtrudedClockwiseBevelled",
                  [] {
                      // The outline runs clockwise, yet the solid must still face outward. Each
                      // chamfer removes a prism of cross-section 0.1 * 0.1 / 2 = 0.005 along a
                      // length of 2, giving 3.92. Chamfers overlap slightly where they meet, which
                      // the tolerance absorbs.
                      return MeshBuilder::Extrude({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, 1, 0.1f);
                  },
                  // 2x2x1 box with eight chamfered edges of 0.1
                  {2, 2, 1},
                  4 - 8 * 2 * 0.005f,
                  0.01f}),
    [](const auto& info) { return info.param.name; });

TEST(MeshTest, OpenSurfacesFaceTheirDocumentedSide) {
    auto plane = MeshBuilder::Plane(4, 6, 3, 5);
    ExpectWellFormed(*plane, "Plane");
    // 3 x 5 cells of two triangles each make 30.
    EXPECT_EQ(plane->triangleCount(), 2 * 3 * 5);
    for (const auto& n : plane->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
    EXPECT_FALSE(plane->IsClosed());

    auto quad = MeshBuilder::Quad(2, 1);
    ExpectWellFormed(*quad, "Quad");
    for (const auto& n : quad->normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(MeshTest, FlattenGivesEachTriangleItsFaceNormal) {
    auto s = MeshBuilder::Sphere(1, 8, 6);
    s->Flatten();
    // Three vertices per triangle means none are shared. The loop below relies on this, using i
    // directly as a vertex index, so a mismatch must stop the test.
    ASSERT_EQ(s->vertexCount(), s->triangleCount() * 3);
    for (std::size_t i = 0; i < s->triangles.size(); i += 3) {
        EXPECT_EQ(s->normals[i], s->normals[i + 1]);
        EXPECT_EQ(s->normals[i], s->normals[i + 2]);
    }
}

TEST(MeshTest, TriangulateCoversConcavePolygonOfEitherWinding) {
    std::vector<glm::vec2> star;
    for (int i = 0; i < 10; ++i) {
        // Radii alternate between 1 and 0.4, which makes every second corner concave.
        const float a = kPi * 2 * static_cast<float>(i) / 10, r = i % 2 ? 0.4f : 1.0f;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    auto area = [](const std::vector<glm::vec2>& p, const std::vector<std::uint32_t>& t) {
        float sum = 0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const glm::vec2 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
            // Twice the signed area, positive when a, b, c run counter-clockwise. Requiring each
            // triangle to be positive keeps a flipped one from cancelling an overlap in the sum.
            const float cr = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            EXPECT_GT(cr, 0) << "triangle not counter-clockwise";
            sum += cr * 0.5f;
        }
        return sum;
    };
    // Exact area of the star: 10 triangles from the centre.
    float expected = 0;
    for (int i = 0; i < 10; ++i) {
        const glm::vec2 a = star[static_cast<std::size_t>(i)],
                        b = star[static_cast<std::size_t>((i + 1) % 10)];
        // Half the cross product of two neighbouring corners is the area of their triangle with
        // the origin: 0.5 * 0.4 * sin 36° is about 0.1176, so the star's area is about 1.176.
        expected += 0.5f * (a.x * b.y - a.y * b.x);
    }
    auto t = MeshBuilder::Triangulate(star);
    // A simple polygon of n corners splits into n - 2 triangles, here 8 for 10 corners.
    EXPECT_EQ(t.size(), 3u * 8);
    EXPECT_NEAR(area(star, t), expected, 1e-4f);
    // Reversing makes the outline clockwise. The indices now refer to the reversed list, and the
    // triangles must still come out counter-clockwise.
    std::vector<glm::vec2> reversed(star.rbegin(), star.rend());
    auto tr = MeshBuilder::Triangulate(reversed);
    EXPECT_EQ(tr.size(), 3u * 8);
    EXPECT_NEAR(area(reversed, tr), expected, 1e-4f);
    // Two points enclose nothing, so the result is an empty list.
    EXPECT_TRUE(MeshBuilder::Triangulate({{0, 0}, {1, 0}}).empty());
}

TEST(ModelBuilderTest, CombinesTransformedTintedPartsAndKeepsMirroredPartsOutward) {
    auto cube = MeshBuilder::Box({1, 1, 1});
    auto model = ModelBuilder()
                     .Add(cube, {-2, 0, 0}, {0, 45, 0}, {1, 1, 1}, {1, 0, 0, 1})
                     .Add(cube, {2, 0, 0}, {0, 0, 0}, {-1, 2, 1}, {0, 0, 1, 1})  // mirrored in x
                     .Build();
    // A mirroring scale reverses the winding of transformed triangles. Unless the index order is
    // swapped back for the second part, its triangles disagree with their normals here.
    ExpectWellFormed(*model, "model");
    EXPECT_EQ(model->vertexCount(), 2 * cube->vertexCount());
    EXPECT_NEAR(model->Volume(), 1 + 2, 1e-4f);  // both parts count positive
    // The first and last colours belong to the first and last parts added, so these two checks
    // also pin the order of the parts.
    EXPECT_EQ(model->colors.front(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(model->colors.back(), glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(model->bounds().max().x, 2.5f, 1e-4f);
    // Turned by 45 degrees about Y, the unit cube reaches out by half its face diagonal, about
    // 0.707, so its left end is near -2.707.
    EXPECT_NEAR(model->bounds().min().x, -2 - std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(model->bounds().max().y, 1.0f, 1e-4f);

    // The temporary sphere lives until the end of this whole expression, so it still exists when
    // Build runs.
    auto flat = ModelBuilder().Add(*MeshBuilder::Sphere(1, 6, 4), glm::mat4(1)).Build(Shading::Flat);
    EXPECT_EQ(flat->vertexCount(), flat->triangleCount() * 3);
}

// A model is built by appending every part and closing with one Changed(): it must be the mesh
// that appending the parts one by one gives, arrays and bounds alike, in both shadings.
TEST(ModelBuilderTest, BuildsTheMeshThatAppendingEachPartGives) {
    const auto box = MeshBuilder::Box({1, 2, 0.5f});
    const auto ball = MeshBuilder::Icosphere(0.7f, 1);
    const auto capsule = MeshBuilder::Capsule(0.2f, 1.5f, 8, 2);
    struct P {
        std::shared_ptr<Mesh> mesh;
        glm::vec3 at, euler, scale;
        glm::vec4 color;
    };
    // The parts cover a mirrored scale, an uneven scale, a translucent tint and one mesh used
    // twice.
    const std::vector<P> parts{{box, {0, 1, 0}, {0, 30, 0}, {1, 1, 1}, {1, 0, 0, 1}},
                               {ball, {3, -2, 1}, {10, 0, 5}, {-1, 1, 1}, {0, 1, 0, 1}},
                               {capsule, {-4, 0, 2}, {0, 0, 90}, {1, 2, 1}, {0, 0, 1, 0.5f}},
                               {box, {0, 7, -3}, {45, 45, 0}, {0.5f, 0.5f, 3}, {1, 1, 1, 1}}};
    for (const Shading shading : {Shading::Smooth, Shading::Flat}) {
        ModelBuilder builder;
        Mesh expected;
        for (const P& p : parts) {
            builder.Add(p.mesh, p.at, p.euler, p.scale, p.color);
            // Read right to left: scale, then rotate, then translate. The capsule's top at y =
            // 0.75 is stretched to 1.5, turned onto the X axis, and only then moved to (-4, 0, 2).
            // Translating first would swing that offset round with the rotation.
            expected.Append(*p.mesh,
                            glm::translate(glm::mat4(1), p.at) * glm::mat4_cast(Transform::Euler(p.euler)) *
                                glm::scale(glm::mat4(1), p.scale),
                            p.color);
        }
        if (shading == Shading::Flat) expected.Flatten();
        const auto model = builder.Build(shading);
        // Comparison is exact, without tolerance, so the builder must reach the same floats, in
        // the same vertex order, as repeated Append.
        EXPECT_EQ(model->vertices, expected.vertices);
        EXPECT_EQ(model->normals, expected.normals);
        EXPECT_EQ(model->colors, expected.colors);
        EXPECT_EQ(model->triangles, expected.triangles);
        EXPECT_EQ(model->bounds().min(), expected.bounds().min());
        EXPECT_EQ(model->bounds().max(), expected.bounds().max());
    }
}

TEST(MeshTest, ChangedRefreshesBoundsAndVersionAndCopiesGetNewIds) {
    auto m = MeshBuilder::Box({1, 1, 1});
    const auto v = m->version();
    for (auto& p : m->vertices) p += glm::vec3(10, 0, 0);
    // Writing to the vertices directly must be followed by this call before the bounds are read.
    m->Changed();
    EXPECT_GT(m->version(), v);
    EXPECT_NEAR(m->bounds().center.x, 10, 1e-5f);
    Mesh copy = *m;
    EXPECT_NE(copy.id(), m->id());
}

// Welding for a pass that reads only positions: the same triangles over fewer vertices, bones
// kept apart; closed volumes told from open surfaces, seams welded shut.
TEST(MeshTest, WeldingKeepsTheTrianglesAndTellsClosedVolumesFromOpenSurfaces) {
    auto box = MeshBuilder::Box({1, 2, 3});
    box->Flatten();
    std::vector<std::uint32_t> welded = box->triangles;
    // Only the index list passed in is rewritten, and the return value counts the distinct
    // vertices left. The flattened box has separate vertices for every triangle, which collapse to
    // its 8 corners.
    EXPECT_EQ(box->WeldPositions(welded, 1e-4f), 8u);
    // Welded indices still refer to the mesh's own vertex array, so each must land on exactly the
    // position it had before.
    for (std::size_t i = 0; i < welded.size(); ++i)
        ASSERT_EQ(box->vertices[welded[i]], box->vertices[box->triangles[i]]) << i;
    // The test for closedness sees indices alone, so the flattened box has to be welded first:
    // before that, no two of its triangles share an index.
    EXPECT_TRUE(Mesh::ClosedSurface(welded));

    // Two bones' pieces at the same place stay apart.
    Mesh skinned = *box;
    skinned.Append(*box, glm::mat4(1));
    skinned.bones.assign(skinned.vertices.size(), 0);
    // The first copy keeps bone 0 and the second gets bone 1. With 8 corners each, 16 must remain
    // although the positions coincide in pairs.
    std::fill(skinned.bones.begin() + box->vertexCount(), skinned.bones.end(), 1);
    welded = skinned.triangles;
    EXPECT_EQ(skinned.WeldPositions(welded, 1e-4f), 16u);

    // Works on a copy of the indices, so the meshes in the table below stay as they are.
    auto welded01 = [](const Mesh& m) {
        std::vector<std::uint32_t> w = m.triangles;
        m.WeldPositions(w, 1e-4f);
        return w;
    };
    auto sphere = MeshBuilder::Sphere(0.4f, 10, 6);
    sphere->Flatten();
    Mesh openBox = *box;
    // Dropping the last three indices removes one triangle and leaves its three edges with a
    // neighbour on one side only.
    openBox.triangles.resize(openBox.triangles.size() - 3);
    Mesh twoBoxes = *box;  // touching along a face: a union of closed surfaces
    // The box is 1 wide in x, so the moved copy shares a whole face with it. After welding, the
    // edges of that face belong to triangles of both boxes, and that must still count as closed.
    twoBoxes.Append(*box, glm::translate(glm::mat4(1), glm::vec3(1, 0, 0)));
    auto quad = MeshBuilder::Quad(1, 1);
    auto plane = MeshBuilder::Plane(2, 2, 2, 2);
    Mesh twoSided = *quad;
    twoSided.Append(*quad, glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)));  // mirrored: the back face
    Mesh sliver = *box;  // a triangle of no area with three distinct corners
    // Taken before the insertion, so it is the index of the first new vertex.
    const auto n = static_cast<std::uint32_t>(sliver.vertices.size());
    sliver.vertices.insert(sliver.vertices.end(), {{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}});
    sliver.triangles.insert(sliver.triangles.end(), {n, n + 1, n + 2});
    sliver.Changed();
    const struct {
        const char* what;
        // Held by reference, so every mesh named in the table must outlive it.
        const Mesh& mesh;
        bool closed;
    } cases[] = {
        {"faceted box", *box, true},
        {"faceted sphere, its seam welded", *sphere, true},
        {"box less a face's half", openBox, false},
        {"two boxes touching", twoBoxes, true},
        {"a quad", *quad, false},
        {"a quad and its back", twoSided, true},
        {"a plane", *plane, false},
        {"a box with a sliver", sliver, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Mesh::ClosedSurface(welded01(c.mesh)), c.closed) << c.what;
    // An empty list has no open edge, but it must not pass for a closed volume.
    EXPECT_FALSE(Mesh::ClosedSurface({}));

    // Corners that are not numbers, or too far for a cell's index, weld without harm.
    Mesh odd = *box;
    odd.vertices[0].x = std::nanf("");
    // Divided by the weld distance of 1e-4 this is about 1e34, beyond the range of a 64-bit
    // integer.
    odd.vertices[1].y = 1e30f;
    welded = odd.triangles;
    // The box's 8 corners survive through the other vertices at the same places, and the two
    // altered ones add at most 2.
    EXPECT_LE(odd.WeldPositions(welded, 1e-4f), 10u);  // the two odd corners apart at most
    // Positions cannot be compared here as above, since NaN is unequal even to itself, so only the
    // index range is checked.
    for (auto i : welded) EXPECT_LT(i, odd.vertices.size());
}
