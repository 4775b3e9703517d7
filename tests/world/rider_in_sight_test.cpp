/*
 * Checks that a renderer standing between the camera and the rider's pelvis is switched off when a
 * frame is drawn, and comes back when it no longer blocks the view. SetUp builds the camera,
 * pelvis and level lists that the component works from. A test then moves a target or toggles the
 * component, calls Draw and reads the enabled flag of the renderers. Scene::Frame alone must
 * change nothing, so the rendering step is part of the behaviour under test.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "run/PlayerController.h"
#include "support/Reset.h"
#include "world/LevelController.h"
#include "world/RiderInSight.h"

namespace {
using glm::vec3;

// A camera at z = -10 looking at the rider at z = 10, and three targets: one on the line
// between them, one beside it, one beyond the rider.
struct RiderInSightTest : ::testing::Test {
    // Declared first and so destroyed last, after the scene and the avatar.
    testsupport::ResetScope reset;
    engine::Scene scene;
    PlayerController avatar;  // carries only the pelvis the component reads
    RiderInSight* sight = nullptr;
    engine::MeshRenderer *between = nullptr, *beside = nullptr, *beyond = nullptr;
    // This is the child that carries the renderer, not the object in the level's list, so the test
    // moves its parent.
    engine::GameObject* betweenGo = nullptr;

    void SetUp() override {
        PlayerController::Instance = &avatar;
        scene.Build([&](engine::Scene& s) {
            auto* cam = s.CreateGameObject("Camera");
            cam->tag("MainCamera");
            cam->AddComponent<engine::Camera>();
            cam->transform().position(vec3(0, 1, -10));
            sight = cam->AddComponent<RiderInSight>();
            auto* pelvis = s.CreateGameObject("Pelvis");
            pelvis->transform().position(vec3(0, 1, 10));
            avatar.m_ragdollPelvis = pelvis->AddComponent<engine::Rigidbody>();
            // Kinematic, so gravity does not pull the pelvis off the line of sight while frames
            // run.
            avatar.m_ragdollPelvis->isKinematic(true);
            auto* level = s.CreateGameObject("Level")->AddComponent<LevelController>();
            const auto mat = engine::Material::Create(engine::ShaderKind::Lit, glm::vec4(1));
            // The list holds the root while the renderer sits on a child, so hiding has to reach
            // below the listed object. Each target goes into a different list of the level, which
            // also shows that more than one list is looked at.
            auto target = [&](const char* name, vec3 at, std::vector<engine::Ref<engine::GameObject>>& list) {
                auto* root = s.CreateGameObject(name);
                root->transform().position(at);
                auto* part = s.CreateGameObject("Part", &root->transform());
                list.emplace_back(root);
                return part->AddComponent<engine::MeshRenderer>(engine::MeshBuilder::Box(vec3(1)), mat);
            };
            between = target("Between", vec3(0, 1, 0), level->m_jumpersList);
            beside = target("Beside", vec3(4, 1, 0), level->m_bikeDriversList);
            beyond = target("Beyond", vec3(0, 1, 12), level->m_tramplinList);
        });
        betweenGo = &between->gameObject();
    }
    // Clears the global pointer before the fixture's own avatar is destroyed.
    void TearDown() override { PlayerController::Instance = nullptr; }
    void Draw() {
        scene.Frame(0.02f);
        engine::Renderer::Render(scene, 540, 960);
    }
};

TEST_F(RiderInSightTest, HidesOnlyWhatStandsOnTheLineAndOnlyInDrawnFrames) {
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    EXPECT_TRUE(between->enabled()) << "frames that are not drawn hide nothing";

    Draw();
    EXPECT_FALSE(between->enabled());
    EXPECT_TRUE(beside->enabled());
    EXPECT_TRUE(beyond->enabled()) << "what lies past the rider stays drawn";

    // Out of the way: drawn again in the next drawn frame.
    betweenGo->transform().parent()->position(vec3(6, 1, 0));
    Draw();
    EXPECT_TRUE(between->enabled());
    betweenGo->transform().parent()->position(vec3(0, 1, 0));
    Draw();
    EXPECT_FALSE(between->enabled());

    // Switched off, it gives back what it hid and hides nothing more.
    sight->enabled(false);
    // Read before the next Draw: switching the component off must restore the renderer at once,
    // not at the next drawn frame.
    EXPECT_TRUE(between->enabled());
    Draw();
    EXPECT_TRUE(between->enabled());
    sight->enabled(true);
    Draw();
    EXPECT_FALSE(between->enabled());
}

}  // namespace
