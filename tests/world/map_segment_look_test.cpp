// The flat look of a map segment: the ground lies beside the road, not under it (a road pixel
// is shaded once), and ground and road together still cover the whole width and length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <string>

#include "content/MapSegments.h"
#include "content/Tuning.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/Reset.h"

namespace {

struct Layer {
    double area = 0;
    float minX = INFINITY, maxX = -INFINITY, minZ = INFINITY, maxZ = -INFINITY;
    int triangles = 0;
};

// The triangles of `mesh` lying flat at height y, and of those the ones crossing |x| < inner.
Layer FlatLayer(const engine::Mesh& mesh, float y, float inner, int* crossing = nullptr) {
    Layer l;
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.triangles[i]], b = mesh.vertices[mesh.triangles[i + 1]],
                        c = mesh.vertices[mesh.triangles[i + 2]];
        if (std::abs(a.y - y) > 1e-4f || std::abs(b.y - y) > 1e-4f || std::abs(c.y - y) > 1e-4f) continue;
        ++l.triangles;
        l.area += 0.5 * std::abs(static_cast<double>(glm::cross(b - a, c - a).y));
        for (const glm::vec3& p : {a, b, c}) {
            l.minX = std::min(l.minX, p.x);
            l.maxX = std::max(l.maxX, p.x);
            l.minZ = std::min(l.minZ, p.z);
            l.maxZ = std::max(l.maxZ, p.z);
        }
        // A triangle overlaps the band |x| < inner unless all its corners are on one side of it.
        const bool left = a.x <= -inner + 1e-4f && b.x <= -inner + 1e-4f && c.x <= -inner + 1e-4f;
        const bool right = a.x >= inner - 1e-4f && b.x >= inner - 1e-4f && c.x >= inner - 1e-4f;
        if (crossing && !left && !right) ++*crossing;
    }
    return l;
}

TEST(MapSegmentLook, TheGroundLiesBesideTheRoadAndWithItCoversTheSegment) {
    testsupport::ResetScope reset;
    engine::Scene scene;
    const float lengths[] = {tuning::kSegmentLengths[0], tuning::kSegmentLengths[1],
                             tuning::kSegmentLengths[2], tuning::kFinalSegmentLength};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE("segment " + std::to_string(index));
        engine::GameObject* root =
            index < 3 ? content::BuildSegment(scene, index) : content::BuildFinalSegment(scene);
        ASSERT_NE(root, nullptr);
        engine::Transform* scenery = root->transform().Find("Scenery");
        ASSERT_NE(scenery, nullptr);
        auto* renderer = scenery->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(renderer && renderer->mesh());
        const engine::Mesh& mesh = *renderer->mesh();
        const float length = lengths[index];

        // The road: one flat layer just above the ground, centred on x = 0.
        const Layer road = FlatLayer(mesh, 0.01f, 0);
        ASSERT_GT(road.triangles, 0);
        const float half = road.maxX;
        EXPECT_NEAR(road.minX, -half, 1e-3f);
        EXPECT_NEAR(road.area, 2.0 * half * length, length * 1e-3);

        int crossing = 0;
        const Layer ground = FlatLayer(mesh, 0, half, &crossing);
        ASSERT_GT(ground.triangles, 0);
        EXPECT_EQ(crossing, 0) << "ground triangles under the road";
        EXPECT_NEAR(ground.minX, -tuning::kMapWidth * 0.5f, 1e-3f);
        EXPECT_NEAR(ground.maxX, tuning::kMapWidth * 0.5f, 1e-3f);
        EXPECT_NEAR(ground.minZ, 0, 1e-3f);
        EXPECT_NEAR(ground.maxZ, length, 1e-2f);
        // Beside the road the full width, over the full length: no gap, no overlap.
        EXPECT_NEAR(ground.area, (tuning::kMapWidth - 2.0 * half) * length, length * 1e-3);
        EXPECT_NEAR(ground.area + road.area, static_cast<double>(tuning::kMapWidth) * length, length * 1e-3);
    }
}

}  // namespace
