// Whole runs on the real game scene: a restart in the middle of a landing starts a clean run,
// and the avatar cannot leave the playfield or score a fall below the ground.
#include <cmath>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "run/RunFixture.h"
#include "ui/WndGameOver.h"
#include "world/GameUI.h"
#include "world/LevelController.h"

namespace runtest {
namespace {

class WholeRun : public RunFixture {
protected:
    void Levels(int level) {
        Stats::firstJumpLevel(level);
        Stats::forwardLevel(level);
    }
    bool UntilTouchdown(float seconds) {
        return RunUntil([] { return PlayerController::Instance && Data::s_isGrounded; }, seconds);
    }
    bool UntilFlying(float seconds) {
        return RunUntil(
            [] {
                const PlayerController* p = PlayerController::Instance;
                return p && !p->m_isOnBike && !p->m_isCrashed && Data::s_discanceInAir > 5;
            },
            seconds);
    }
    void EveryPart(const std::function<void(engine::Rigidbody&)>& fn) {
        fn(*Avatar().m_ragdollPelvis);
        for (auto& part : Avatar()._flyCharacterElements)
            if (part) fn(*part);
    }
};

// The player restarts while the old ragdoll is still tumbling onto the ground (the restart
// comes with the input, before the frame's physics steps). Nothing of the old level may reach
// the new avatar: it starts on its bike, not grounded, with its jetpack on, and stays so
// until it sets off.
TEST_F(WholeRun, ARestartDuringTheLandingStartsACleanRun) {
    for (int level : {1, 5, 10, 20}) {
        SCOPED_TRACE(level);
        Levels(level);
        BuildGame(true);
        for (int run = 0; run < 6; ++run) {
            SCOPED_TRACE(run);
            ASSERT_TRUE(UntilTouchdown(120));
            Frames(run % 3);                     // at touchdown, or a frame or two into the tumble
            UIProc::Instance->onClickRestart();  // as the result window's button does
            for (int i = 0; i < 20; ++i) {
                Frame();
                const PlayerController& p = Avatar();
                if (!p.m_isWaiting) break;
                ASSERT_FALSE(Data::s_isGrounded) << "frame " << i;
                ASSERT_TRUE(p.m_isOnBike);
                ASSERT_FALSE(p.IsJetPackDetached());
                ASSERT_FALSE(Data::s_isGameOver);
            }
        }
        scene->ApplicationQuit();
        scene.reset();
    }
}

// A ragdoll thrown sideways on the ground meets the edge of the playfield and stays on it.
// (Far faster than this it could pass a wall within one step; it then falls below the ground,
// which the next test covers.)
TEST_F(WholeRun, TheAvatarCannotLeaveThePlayfield) {
    for (float sideways : {-150.0f, 60.0f, 150.0f}) {
        SCOPED_TRACE(sideways);
        BuildGame(true);
        ASSERT_TRUE(UntilTouchdown(60));
        EveryPart([&](engine::Rigidbody& rb) { rb.velocity(rb.velocity() + glm::vec3(sideways, 0, 0)); });
        const engine::Ref<engine::Rigidbody> pelvis = Avatar().m_ragdollPelvis;
        float widest = 0, lowest = 1;
        for (int i = 0; i < 60 * 6 && pelvis; ++i) {
            Frame();
            if (!pelvis) break;
            widest = std::max(widest, std::abs(pelvis->position().x));
            lowest = std::min(lowest, pelvis->position().y);
        }
        EXPECT_LT(widest, 41) << "the ground is 80 m wide";
        EXPECT_GT(lowest, -1);
        scene->ApplicationQuit();
        scene.reset();
    }
}

// A body that still drops below the ground (here: the ground under it is switched off) ends
// the run as a landing at the distance where it left the surface, without scoring its fall.
TEST_F(WholeRun, AFallBelowTheGroundLandsWhereItLeftTheSurface) {
    BuildGame(true);
    ASSERT_TRUE(UntilFlying(30));
    ASSERT_TRUE(RunUntil([] { return Data::s_playerPosition.y < 3; }, 30));
    for (engine::GameObject* g : scene->FindGameObjectsWithTag("Ground"))
        if (auto* box = g->GetComponent<engine::BoxCollider>()) box->enabled(false);
    const float leftAt = Data::s_discanceInAir;
    ASSERT_TRUE(RunUntil([] { return Data::s_isGameOver; }, 30));
    const float distance = Data::s_discanceInAir;
    EXPECT_LT(Data::s_playerPosition.y, 0);
    EXPECT_NEAR(distance, leftAt, 3);
    EXPECT_FALSE(Avatar().m_isCrashed);
    ASSERT_TRUE(RunUntil([] { return UIProc::Instance->m_wndGameOver->IsVisible(); }, 5));
    EXPECT_EQ(Stats::scores(), static_cast<int>(std::trunc(distance)));
}

// The fuel bar and "OUT OF FUEL!" belong to the flight: both are up while the tank runs dry in
// the air, and gone from the frame after touchdown on.
TEST_F(WholeRun, TheFuelBarAndItsWarningLeaveAtTouchdown) {
    BuildGame(true);
    const GameUI& ui = *UIProc::Instance->m_gameUI;
    ASSERT_TRUE(RunUntil([&] { return ui.m_txtOutOfFuel && ui.m_txtOutOfFuel->activeInHierarchy(); }, 30));
    EXPECT_TRUE(ui.m_fuelBar->activeInHierarchy());
    ASSERT_TRUE(UntilTouchdown(30));
    Frame();
    for (int i = 0; i < 30 && !Data::s_isGameOver; ++i, Frame()) {
        EXPECT_FALSE(ui.m_fuelBar->activeInHierarchy()) << "frame " << i;
        EXPECT_FALSE(ui.m_txtOutOfFuel->activeInHierarchy()) << "frame " << i;
    }
}

// From the landing to the result window the rider is never behind a target: along the line
// from the camera to him (up to a metre before him) no drawn part of a prop, ramp or target
// rider stands. Some of these landings do have a target on that line.
TEST_F(WholeRun, NoTargetIsDrawnBetweenTheCameraAndTheLandedRider) {
    int blocked = 0;
    for (int level : {1, 5, 10}) {
        SCOPED_TRACE(level);
        Levels(level);
        BuildGame(true);
        for (int run = 0; run < 4; ++run) {
            ASSERT_TRUE(UntilTouchdown(120));
            const engine::Ref<engine::Rigidbody> pelvis = Avatar().m_ragdollPelvis;
            for (int i = 0; i < 60 * 4 && pelvis; ++i, Frame()) {
                // What is in the way is hidden when a frame is drawn.
                engine::Renderer::Render(*scene, 540, 960);
                const glm::vec3 eye = engine::Camera::main()->transform().position();
                const glm::vec3 to = pelvis->position() - eye;
                const float length = glm::length(to);
                for (const auto* list : {&LevelController::Instance->m_jumpersList,
                                         &LevelController::Instance->m_bikeDriversList}) {
                    for (const auto& target : *list) {
                        if (!target || !target->activeInHierarchy()) continue;
                        for (auto* part : target->GetComponentsInChildren<engine::MeshRenderer>()) {
                            const engine::Bounds box = part->worldBounds();
                            bool across = false;
                            for (float d = 0.5f; d < length - 1.0f && !across; d += 0.25f)
                                across = box.Contains(eye + to * (d / length));
                            if (!across) continue;
                            ++blocked;
                            EXPECT_FALSE(part->isActiveAndEnabled())
                                << target->name() << " drawn between the camera and the rider, run " << run;
                        }
                    }
                }
            }
            ASSERT_TRUE(RunUntil(
                [] {
                    return PlayerController::Instance && PlayerController::Instance->m_isWaiting &&
                           !Data::s_isGrounded;
                },
                30));
        }
        scene->ApplicationQuit();
        scene.reset();
    }
    EXPECT_GT(blocked, 0) << "no landing had a target in the way: the test shows nothing";
}

}  // namespace
}  // namespace runtest
