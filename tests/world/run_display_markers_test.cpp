/*
 * Checks the markers that stand in the world during a run: the sign that travels with the flight,
 * the record sign, the circle under the avatar and a helper that pins one UI element onto another.
 * Each test builds its marker, writes flight distance, position or pelvis height into the shared
 * run state, calls Step and reads the resulting objects. The record sign takes its record when it
 * is built, so Stats must be filled before that. The rest is worked out again as frames pass,
 * which is why the tables of cases can reuse one marker.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>

#include "content/layouts/RunDisplay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/TextMesh.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/RectTransform.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/PlayerController.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"
#include "world/CurrentFlyDistance.h"
#include "world/DownCircle.h"
#include "world/FollowPosUI.h"
#include "world/MaxFlyDistance.h"

namespace {

using glm::vec3;

// The world markers as the scene builds them, stepped at 50 frames per second.
struct MarkersTest : ::testing::Test {
    // Members are destroyed in reverse order, so this scope ends after the scene, clock and
    // preferences are gone. prefsScope refers to prefs and has to follow it.
    testsupport::ResetScope reset;
    engine::MemoryPreferenceStore prefs;
    testsupport::PrefsScope prefsScope{prefs};
    engine::RemoteSettings remote;
    engine::SettableClock clock;
    std::unique_ptr<engine::Scene> scene;
    PlayerController avatar;

    // The remote settings and the clock are installed before the scene is created, so whatever the
    // scene builds or steps finds the test's own.
    void SetUp() override {
        engine::RemoteSettings::Install(&remote);
        engine::Clock::Install(&clock);
        scene = std::make_unique<engine::Scene>();
        Data::s_discanceInAir = -1;  // not flying
        PlayerController::Instance = &avatar;
    }
    // The scene goes first, while the clock and settings it was stepped with still exist as
    // members; the global state is reset after that.
    void TearDown() override {
        PlayerController::Instance = nullptr;
        scene.reset();
        testsupport::ResetAll();
    }
    // Clock and frame advance by the same 0.02 s, so real time and game time stay level: Step(5)
    // is 0.1 s on both.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(0.02);
            scene->Frame(0.02f);
        }
    }
};

TEST_F(MarkersTest, CurrentFlightSignTravelsShowsPastTenMetresAndHidesAfterTheRun) {
    auto* sign = BuildCurrentFlySign(*scene)->GetComponent<CurrentFlyDistance>();
    ASSERT_NE(sign, nullptr);
    engine::GameObject* text = &sign->m_distance->gameObject();
    engine::GameObject* image = sign->m_image.get();
    struct Case {
        float distance;
        bool shown;
        const char* label;
    } cases[] = {
        {-1, false, ""}, {0, false, ""}, {10, false, ""}, {10.4f, true, "10 m"}, {87.5f, true, "88 m"}};
    // The sign takes only z from the avatar; x = 2 and y = 30 must be dropped. Exactly 10 still
    // hides it, 10.4 shows it rounded to 10 m, and 87.5 rounds up to 88 m.
    for (const Case& c : cases) {
        Data::s_discanceInAir = c.distance;
        Data::s_playerPosition = vec3(2, 30, 140 + c.distance);
        Step();
        EXPECT_EQ(sign->transform().position(), vec3(0, 0, 140 + c.distance));
        EXPECT_EQ(text->activeSelf(), c.shown) << c.distance;
        EXPECT_EQ(image->activeSelf(), c.shown) << c.distance;
        if (c.shown) {
            EXPECT_EQ(sign->m_distance->text(), c.label);
        }
    }

    // The distance stays at 87.5, which would keep the sign on show, so it is the end of the run
    // alone that hides it. Five steps reach 0.1 s and six more 0.22 s, one frame or so past the
    // delay.
    Data::s_isGameOver = true;
    Step(5);  // 0.1 s
    EXPECT_TRUE(image->activeSelf());
    EXPECT_EQ(sign->m_distance->text(), "88 m");
    Step(6);  // past 0.2 s
    EXPECT_FALSE(image->activeSelf());
    EXPECT_EQ(sign->m_distance->text(), "");
    Step(30);
    EXPECT_FALSE(image->activeSelf());
    EXPECT_LE(scene->pendingInvokeCount(), 1u) << "the menu's frames pile up no hide calls";
}

TEST_F(MarkersTest, RecordSignWithoutARecordShowsOnlyItsGlow) {
    auto* sign = BuildMaxFlySign(*scene)->GetComponent<MaxFlyDistance>();
    Step();
    EXPECT_EQ(sign->m_maxDistance, 0);
    EXPECT_TRUE(sign->m_glow->activeSelf());
    EXPECT_FALSE(sign->m_image->activeSelf());
    EXPECT_FALSE(sign->m_distance->gameObject().activeSelf());
    EXPECT_FALSE(sign->m_meshText->gameObject().activeSelf());
}

TEST_F(MarkersTest, RecordSignGlowGoesOutOnceTheFlightPassesTheRecord) {
    // Must come before the sign is built. No frame runs before the checks below, so the 64.2 they
    // find was read during the build.
    Stats::MaxFlyDistance(64.2f);
    auto* sign = BuildMaxFlySign(*scene)->GetComponent<MaxFlyDistance>();
    Stats::MaxFlyDistance(90);  // a new record during this run does not move the sign
    EXPECT_FLOAT_EQ(sign->m_maxDistance, 64.2f);
    EXPECT_TRUE(sign->m_image->activeSelf());
    EXPECT_TRUE(sign->m_meshText->gameObject().activeSelf());
    EXPECT_EQ(sign->m_distance->text(), "64 m");
    struct Case {
        float distance;
        bool glow;
    } cases[] = {{-1, true}, {30, true}, {64.2f, true}, {64.21f, false}, {300, false}, {10, true}};
    // The glow depends on the current distance and does not latch: equal to the record keeps it
    // lit, 64.21 puts it out, and a drop back to 10 lights it again.
    for (const Case& c : cases) {
        Data::s_discanceInAir = c.distance;
        Step();
        EXPECT_EQ(sign->m_glow->activeSelf(), c.glow) << c.distance;
    }
}

TEST_F(MarkersTest, GroundCircleGrowsWithThePelvisHeight) {
    engine::GameObject* pelvis = nullptr;
    scene->Build([&](engine::Scene& s) {
        pelvis = s.CreateGameObject("Pelvis");
        avatar.m_ragdollPelvis = pelvis->AddComponent<engine::Rigidbody>();
        // Without this, physics could move the pelvis away from the height a case has set.
        avatar.m_ragdollPelvis->isKinematic(true);
    });
    engine::GameObject* circle = BuildGroundCircle(*scene);
    auto* down = circle->GetComponent<DownCircle>();
    ASSERT_NE(down, nullptr);
    struct Case {
        float distance, height, scale;
    } cases[] = {{10, 10, 0},    {-1, 10, 0}, {11, 10, 0.6f}, {11, 0, 0.2f},
                 {11, -3, 0.2f}, {50, 20, 1}, {50, 80, 1},    {30, 5, 0.4f}};
    // Past 10 m the expected scales fit 0.2 + 0.8 * height / 20, with the ratio held between 0 and
    // 1: height 5 gives 0.4, 10 gives 0.6, -3 gives 0.2 and 80 gives 1. At 10 m or less the scale
    // is 0 whatever the height.
    for (const Case& c : cases) {
        Data::s_discanceInAir = c.distance;
        pelvis->transform().position(vec3(1.5f, c.height, 250));
        Step();
        const vec3 s = circle->transform().localScale();
        EXPECT_NEAR(s.x, c.scale, 1e-5f) << c.distance << " / " << c.height;
        EXPECT_NEAR(s.y, c.scale, 1e-5f);
        EXPECT_EQ(s.z, 0);
        // The position matters only while the circle can be seen. It stays on the centre line
        // although the pelvis is at x = 1.5, and lies just above the ground.
        if (c.scale > 0) {
            const vec3 p = circle->transform().position();
            EXPECT_NEAR(p.x, 0, 1e-5f);
            EXPECT_NEAR(p.y, 0.05f, 1e-5f);
            EXPECT_NEAR(p.z, 250, 1e-4f);
        }
    }
    // No avatar: nothing to mark.
    PlayerController::Instance = nullptr;
    // This distance would show the circle, and the last case left its scale at 0.4, so a zero can
    // only come from the missing avatar.
    Data::s_discanceInAir = 50;
    Step();
    EXPECT_EQ(circle->transform().localScale(), vec3(0));
}

TEST_F(MarkersTest, FollowPosUIPinsOntoItsTargetOnceAfterTheSceneSettles) {
    FollowPosUI* follower = nullptr;
    FollowPosUI* lonely = nullptr;
    engine::RectTransform* target = nullptr;
    scene->Build([&](engine::Scene& s) {
        engine::GameObject* root = s.CreateGameObject("Root");
        engine::RectTransform::Of(*root);
        engine::GameObject* a = s.CreateGameObject("Target", &root->transform());
        target = engine::RectTransform::Of(*a);
        target->Place(glm::vec2(0.5f), glm::vec2(120, -40), glm::vec2(50));
        a->transform().localRotation(glm::angleAxis(glm::radians(30.0f), vec3(0, 0, 1)));
        engine::GameObject* b = s.CreateGameObject("Follower", &root->transform());
        engine::RectTransform::Of(*b)->Place(glm::vec2(0.5f), glm::vec2(-200, 300), glm::vec2(50));
        follower = b->AddComponent<FollowPosUI>();
        // The other follower gets no target and must stay where it was placed.
        follower->_target = target;
        engine::GameObject* c = s.CreateGameObject("Lonely", &root->transform());
        engine::RectTransform::Of(*c)->Place(glm::vec2(0.5f), glm::vec2(10, 10), glm::vec2(50));
        lonely = c->AddComponent<FollowPosUI>();
    });
    const vec3 start = follower->transform().position();
    const vec3 lonelyStart = lonely->transform().position();
    Step(14);  // 0.28 s
    EXPECT_EQ(follower->transform().position(), start);
    // The pin has to happen between 0.28 s and 0.32 s.
    Step(2);
    EXPECT_NEAR(glm::distance(follower->transform().position(), target->transform().position()), 0, 1e-3f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::abs(glm::dot(follower->transform().rotation(), target->transform().rotation())), 1,
                1e-5f);
    EXPECT_EQ(lonely->transform().position(), lonelyStart);

    // Once only: a later move of the target is not followed.
    target->transform().position(target->transform().position() + vec3(100, 0, 0));
    Step(30);
    EXPECT_GT(glm::distance(follower->transform().position(), target->transform().position()), 50);
}

}  // namespace
