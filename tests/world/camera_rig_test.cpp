/*
 * Checks how the camera rig follows the avatar, blends its start offset, turns the wind effect,
 * stretches its far clip, switches projection and plays its game-over move. Each test writes the
 * inputs the rig reads, namely the statics in Data and the fields of a plain avatar object, then
 * calls Step and reads the rig or camera back. No test lets the avatar move itself, so the
 * expected numbers follow from the values just written. Time is counted in steps of 0.02 s, fifty
 * to a second.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>

#include "content/CameraRig.h"
#include "fx/EffectProc.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "run/Data.h"
#include "run/PlayerController.h"
#include "support/Reset.h"
#include "ui/UIProc.h"
#include "world/CameraController.h"

namespace {

using glm::vec3;

void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The rig as the scene builds it, over a stand-in avatar that only carries the fields the rig
// reads, stepped one physics step per frame.
struct CameraRigTest : ::testing::Test {
    // Declared first, so it is built before the other members and destroyed after them.
    testsupport::ResetScope reset;
    engine::SettableClock clock;
    std::unique_ptr<engine::Scene> scene;
    PlayerController avatar;
    CameraController* rig = nullptr;
    engine::Camera* cam = nullptr;

    // The clock is installed before the scene exists and the avatar is published before the rig is
    // built, so both are in place from the rig's first frame.
    void SetUp() override {
        engine::Clock::Install(&clock);
        scene = std::make_unique<engine::Scene>();
        Data::s_discanceInAir = -1;  // not flying
        PlayerController::Instance = &avatar;
        rig = BuildCameraRig(*scene);
        cam = rig->m_camera.get();
    }
    void TearDown() override {
        // Cleared and torn down here while the avatar and clock still live: members are destroyed
        // in reverse order, which would otherwise take the avatar away before the scene.
        PlayerController::Instance = nullptr;
        scene.reset();
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Clock and frame advance by the same amount, so Step(50) is one second by either
            // measure.
            clock.Advance(0.02);
            scene->Frame(0.02f);
        }
    }
    vec3 RigPos() const { return rig->transform().position(); }
};

// Each step puts the rig at the midpoint between itself and the avatar, plus the offset; sideways
// it ignores both and keeps off.x. From y 20 and 40 on z, with the avatar at 10 and 100, the
// midpoints are 15 and 70. The rig rests where p = (p + target) / 2 + off, which gives target + 2
// * off.
TEST_F(CameraRigTest, FollowsHalfwayPlusOffsetAndSettlesAtTwiceTheOffset) {
    Step();  // start: the waiting offset
    const vec3 off = rig->_cameraStartOffset;
    ASSERT_EQ(rig->_cameraOffset, off);
    rig->transform().position(vec3(7, 20, 40));
    Data::s_playerPosition = vec3(3, 10, 100);
    Step();
    ExpectNear(RigPos(), vec3(off.x, off.y + 15, off.z + 70));
    // The remaining distance halves with every step, so sixty steps leave only float rounding.
    Step(60);
    ExpectNear(RigPos(), vec3(off.x, 10 + 2 * off.y, 100 + 2 * off.z), 1e-3f);
}

// The clamp applies to the avatar's height before the offset is added, so -5 settles at 2 + 2 *
// off.y. The rig carries its position from case to case, and 80 halvings are plenty to absorb a
// jump of a thousand.
TEST_F(CameraRigTest, FollowHeightIsClampedToTwoAndAThousand) {
    Step();
    const vec3 off = rig->_cameraOffset;
    struct Case {
        float avatarY, followedY;
    } cases[] = {{-5, 2}, {0.4f, 2}, {2, 2}, {37, 37}, {1000, 1000}, {4000, 1000}};
    for (const Case& c : cases) {
        Data::s_playerPosition = vec3(0, c.avatarY, 0);
        Step(80);
        EXPECT_NEAR(RigPos().y, c.followedY + 2 * off.y, 1e-2f) << "avatar at " << c.avatarY;
    }
}

// The offset moves from start to default by timer / m_changeTime, and the timer only counts while
// the avatar's animator state is "StartBike".
TEST_F(CameraRigTest, StartBlendRunsOnlyDuringTheStartRideForChangeTime) {
    rig->m_changeTime = 1;
    Step();
    const vec3 s = rig->_cameraStartOffset, d = rig->_cameraDefaultOffset;
    ASSERT_NE(s, d);
    avatar.m_animatorState = "Idle";
    Step(10);
    EXPECT_EQ(rig->_cameraOffset, s);
    EXPECT_EQ(rig->timer, 0);

    avatar.m_animatorState = "StartBike";
    Step();  // k = 0 on the first step
    ExpectNear(rig->_cameraOffset, s);
    // A step blends first and adds 0.02 to the timer afterwards: 25 earlier steps make 0.5, half
    // of the one-second change time.
    Step(25);  // the 26th step blends with timer 0.5
    ExpectNear(rig->_cameraOffset, s + (d - s) * 0.5f);
    Step(100);
    EXPECT_GE(rig->timer, rig->m_changeTime);
    const vec3 last = rig->_cameraOffset;
    // The last blend used a timer just short of the change time, so the offset stops a little
    // before the default instead of exactly on it; hence the wide tolerance.
    ExpectNear(last, d, 0.03f);
    Step(10);
    EXPECT_EQ(rig->_cameraOffset, last);  // the blend is over
}

// The angle is 180 degrees minus the climb angle atan2(y, z): a climb at y 3, z 3 is 45 degrees
// and gives 135. Wind is hidden on the ground at any speed, and in the air when the flight is too
// slow, as at 1.9.
TEST_F(CameraRigTest, WindFollowsTheFlightAngle) {
    engine::GameObject* wind = rig->m_windFx.get();
    ASSERT_NE(wind, nullptr);
    struct Case {
        vec3 velocity;
        bool grounded;
        bool shown;
        float angle;
    } cases[] = {
        {{0, 0, 5}, false, true, 180},                                    // level forward flight
        {{0, 5, 0}, false, true, 90},                                     // straight up
        {{0, 3, 3}, false, true, 135},   {{0, -4, 0}, false, true, 270},  // straight down
        {{0, 1.9f, 0}, false, false, 0}, {{0, 0, 0}, false, false, 0},   {{0, 0, 20}, true, false, 0},
    };
    for (const Case& c : cases) {
        avatar.m_moveVelocity = c.velocity;
        Data::s_isGrounded = c.grounded;
        Step();
        ASSERT_EQ(wind->activeSelf(), c.shown) << c.velocity.y << "," << c.velocity.z;
        if (!c.shown) continue;
        EXPECT_NEAR(CameraController::WindAngle(c.velocity), c.angle, 1e-3f);
        const glm::quat expect = engine::Transform::Euler(vec3(c.angle, 0, 0));
        // Two rotated axes are compared instead of the quaternions, since q and -q are the same
        // rotation; the second axis catches a roll about the first.
        ExpectNear(wind->transform().rotation() * vec3(0, 0, 1), expect * vec3(0, 0, 1));
        ExpectNear(wind->transform().rotation() * vec3(0, 1, 0), expect * vec3(0, 1, 0));
    }
}

// The far plane stays at 200 up to height 50 and at 550 from 150 on, linear in between: at 75 it
// is 200 + 350 * 25 / 100 = 287.5.
TEST_F(CameraRigTest, FarClipGrowsWithHeight) {
    struct Case {
        float height, far;
    } cases[] = {{0, 200}, {50, 200}, {75, 287.5f}, {100, 375}, {150, 550}, {600, 550}};
    for (const Case& c : cases) {
        Data::s_playerPosition = vec3(0, c.height, 0);
        Step();
        EXPECT_FLOAT_EQ(cam->farClipPlane(), c.far) << "height " << c.height;
    }
    // A band of no width is a step, not a division by zero.
    rig->m_camRendFinishHeight = rig->m_camRendStartHeight;
    // Both ends of the band are now at 50, so 49 still gets the near value and 50 itself already
    // the far one.
    Data::s_playerPosition = vec3(0, 49, 0);
    Step();
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 200);
    Data::s_playerPosition = vec3(0, 50, 0);
    Step();
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 550);
}

TEST_F(CameraRigTest, ShopsSwitchToOrthographicAndBackWithTheHubCanvas) {
    engine::Canvas* canvas = nullptr;
    scene->Build([&](engine::Scene& s) {
        engine::GameObject* ui = s.CreateGameObject("UI");
        canvas = ui->AddComponent<engine::Canvas>();
        ui->AddComponent<UIProc>()->enabled(false);  // only its canvas switch is used here
    });
    // Height 150 gives 550, a value distinct from the fixed 400 of the orthographic view, so the
    // later checks can tell which rule is in force.
    Data::s_playerPosition = vec3(0, 150, 0);
    Step();
    ASSERT_FLOAT_EQ(cam->farClipPlane(), 550);

    rig->SetCamOrtographic();
    EXPECT_TRUE(cam->orthographic());
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 400);
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceCamera);
    Step(5);
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 400);  // height no longer drives it

    rig->SetCamPerspective();
    EXPECT_FALSE(cam->orthographic());
    EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    Step();
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 550);
}

TEST_F(CameraRigTest, MenuOffsetSlidesAndANewMoveReplacesTheOld) {
    Step();
    engine::Transform& node = rig->m_menuOffset->transform();
    rig->SetMenuOffset(vec3(8, 0, 0), 1);
    Step(26);  // starts on the next frame; half way in time: quarter-sine ease, sin(pi / 4) of the way
    EXPECT_NEAR(node.localPosition().x, 8 * 0.70710678f, 1e-3f);
    rig->SetMenuOffset(vec3(0, 2, 0), 0.5f);
    // Half a second is 25 steps, plus the starting frame and one to spare. By now the first move
    // would also have run its full second, so an x of 0 shows that it was dropped and did not
    // finish at 8.
    Step(27);
    ExpectNear(node.localPosition(), vec3(0, 2, 0));
    EXPECT_FALSE(rig->_offsetFx->HasEffects());
}

TEST_F(CameraRigTest, GameOverPlaysTheMoveOnceAndResetArmsItAgain) {
    Step();
    engine::Animator* anim = rig->m_animation.get();
    Data::s_isGameOver = true;
    Data::s_discanceInAir = 40;
    Step();
    EXPECT_TRUE(rig->m_isPlay);
    EXPECT_EQ(anim->currentStateName(), "1");
    Step(60);
    const vec3 moved = cam->transform().localPosition();
    EXPECT_GT(glm::length(moved), 1.0f);  // the move pulled the camera away

    // A short start ride moves the timer and offset off their initial values, so the checks after
    // ResetCam have something to see restored.
    Data::s_isGameOver = false;
    avatar.m_animatorState = "StartBike";
    Step(10);
    rig->ResetCam();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_EQ(cam->transform().localPosition(), vec3(0));
    EXPECT_EQ(cam->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(rig->timer, 0);
    EXPECT_EQ(rig->_cameraOffset, rig->_cameraStartOffset);
    EXPECT_FALSE(rig->m_isPlay);

    Data::s_isGameOver = true;
    Step();
    EXPECT_EQ(anim->currentStateName(), "1");  // the next game over moves the camera again
}

// A negative s_discanceInAir marks a run that ended before the jump line; then the camera turns to
// the ragdoll's pelvis on every frame, wherever it lies. The body is kinematic so that physics
// leaves it where the test puts it.
TEST_F(CameraRigTest, CrashBeforeTheJumpLineKeepsTheCameraOnTheAvatar) {
    engine::GameObject* pelvisGo = nullptr;
    scene->Build([&](engine::Scene& s) {
        pelvisGo = s.CreateGameObject("Pelvis");
        avatar.m_ragdollPelvis = pelvisGo->AddComponent<engine::Rigidbody>();
        avatar.m_ragdollPelvis->isKinematic(true);
    });
    Step();
    // A dot product above 0.9999 allows the view to be off by about 0.8 degrees.
    const auto looksAtPelvis = [&] {
        const vec3 dir = glm::normalize(pelvisGo->transform().position() - cam->transform().position());
        return glm::dot(cam->transform().forward(), dir) > 0.9999f;
    };
    pelvisGo->transform().position(vec3(6, 0.5f, 30));
    Step(3);
    EXPECT_FALSE(looksAtPelvis());  // running: the camera keeps its own view

    Data::s_isGameOver = true;
    Data::s_discanceInAir = -1;
    for (const vec3 p : {vec3(6, 0.5f, 30), vec3(-4, 1, 34), vec3(2, 0.2f, 31)}) {
        pelvisGo->transform().position(p);
        Step();
        EXPECT_TRUE(looksAtPelvis()) << p.x;
    }

    // Ended past the jump line: no turn.
    rig->ResetCam();
    Data::s_discanceInAir = 12;
    pelvisGo->transform().position(vec3(9, 0, 20));
    Step();
    EXPECT_FALSE(looksAtPelvis());
}

}  // namespace
