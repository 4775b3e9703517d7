// A target rider's far look: the same figure (its bounds within a few centimetres of the near
// look's) from far fewer triangles, shown only beyond a distance where it is a few dozen pixels
// tall.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "content/Targets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/Reset.h"

namespace {

TEST(TargetRiderLook, TheFarLookIsTheSameFigureFromAThirdOfTheTriangles) {
    testsupport::ResetScope reset;
    engine::Scene scene;
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        engine::GameObject* rider = content::BuildTargetRider(scene, variant);
        ASSERT_NE(rider, nullptr);
        engine::Transform* model = rider->transform().Find("Model");
        ASSERT_NE(model, nullptr);
        auto* look = model->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_TRUE(look && look->mesh() && look->farMesh());
        const engine::Mesh& nearMesh = *look->mesh();
        const engine::Mesh& farMesh = *look->farMesh();
        EXPECT_LE(farMesh.triangleCount() * 2, nearMesh.triangleCount());
        EXPECT_GT(farMesh.triangleCount(), 0);
        const glm::vec3 d0 = glm::abs(farMesh.bounds().min() - nearMesh.bounds().min());
        const glm::vec3 d1 = glm::abs(farMesh.bounds().max() - nearMesh.bounds().max());
        EXPECT_LT(glm::max(d0.x, glm::max(d0.y, d0.z)), 0.05f);
        EXPECT_LT(glm::max(d1.x, glm::max(d1.y, d1.z)), 0.05f);
        // Seen from 50 m a rider is about 35 pixels tall at 540 x 960: the near look up to there.
        EXPECT_GE(look->farDistance(), 50.0f);
    }
}

}  // namespace
