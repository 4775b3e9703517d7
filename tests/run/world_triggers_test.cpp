// The world's trigger components and targets, on small physics scenes.
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "run/DynamicTargetController.h"
#include "run/GroundTrigger.h"
#include "run/RoadStateTrigger.h"
#include "run/RunFixture.h"
#include "run/SkateController.h"
#include "run/SkateTramplin.h"
#include "run/StartZoneJumpFactor.h"
#include "run/StaticObjectContoller.h"

namespace runtest {
namespace {

// Fixture for the trigger tests: a GameManager and an avatar whose PlayerController is switched
// off, so a test sets fields such as m_isOnBike by hand while triggers can still write to it, as
// the road test shows. Objects start apart, are teleported together, and a few frames let physics
// report the contact.
class WorldTriggers : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        EmptyScene().Build([this](engine::Scene& s) {
            s.CreateGameObject("GameManager")->AddComponent<GameManager>();
            engine::GameObject* avatar = s.CreateGameObject("Avatar");
            player = avatar->AddComponent<PlayerController>();
            player->enabled(false);
        });
        Frame();
    }
    // A kinematic box tagged `tag` at `at`, moved by hand.
    engine::GameObject* Mover(const std::string& tag, glm::vec3 at, bool trigger = false) {
        engine::GameObject* go = scene->CreateGameObject("Mover." + tag);
        go->tag(tag);
        go->transform().position(at);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        // Kinematic, so gravity and collisions do not shift it and it stays where the test puts
        // it.
        rb->isKinematic(true);
        go->AddComponent<engine::BoxCollider>()->isTrigger(trigger);
        return go;
    }
    // A static trigger box at the origin with component T.
    template <class T>
    T* Zone(const std::string& tag = "Untagged") {
        engine::GameObject* go = scene->CreateGameObject("Zone");
        go->tag(tag);
        go->AddComponent<engine::BoxCollider>()->isTrigger(true);
        // The component goes on last, so the tag and the trigger collider are already there when
        // it is created.
        return go->AddComponent<T>();
    }
    // Teleports to the origin, where Zone leaves its box, and runs three frames so the contact is
    // reported. To enter a second time an object must first be moved away and given frames to
    // leave.
    void MoveInto(engine::GameObject* go) {
        go->transform().position({0, 0, 0});
        Frames(3);
    }
    PlayerController* player = nullptr;
};

// The first bike entry runs with m_isOnBike as the fixture left it and writes 0.7; the second runs
// with it cleared and must leave the factor alone.
TEST_F(WorldTriggers, LaunchZoneSetsTheFactorOnlyForTheBikeStillCarryingTheRider) {
    auto* zone = Zone<StartZoneJumpFactor>();
    zone->m_jumpFactor = 0.7f;
    engine::GameObject* other = Mover("Player", {0, 0, -5});
    MoveInto(other);
    EXPECT_EQ(Data::s_firstJumpFactor, 0) << "only the bike counts";
    engine::GameObject* bike = Mover("Bike", {0, 0, -5}, true);
    MoveInto(bike);
    EXPECT_FLOAT_EQ(Data::s_firstJumpFactor, 0.7f);
    // 0.5 differs from both 0 and the zone's 0.7, so a write on the second pass would show. The
    // bike then backs out for three frames to make the next move a new entry.
    Data::s_firstJumpFactor = 0.5f;
    player->m_isOnBike = false;
    bike->transform().position({0, 0, -5});
    Frames(3);
    MoveInto(bike);
    EXPECT_FLOAT_EQ(Data::s_firstJumpFactor, 0.5f);
}

// The tag rule is the reverse of the launch zone's: here the object tagged Bike is ignored and the
// one tagged Player sets the state.
TEST_F(WorldTriggers, RoadTriggerSetsTheRoadStateForThePlayer) {
    Zone<RoadStateTrigger>("RoadTrigger")->m_roadState = 2;
    MoveInto(Mover("Bike", {0, 0, -5}));
    EXPECT_EQ(player->m_roadState, 0);
    MoveInto(Mover("Player", {0, 0, -5}));
    EXPECT_EQ(player->m_roadState, 2);
}

TEST_F(WorldTriggers, GroundSensorMarksTheAvatarGrounded) {
    engine::GameObject* sensor = Mover("Player", {0, 3, 0}, true);
    sensor->AddComponent<GroundTrigger>();
    engine::GameObject* wall = scene->CreateGameObject("Wall");
    wall->AddComponent<engine::BoxCollider>();
    wall->transform().position({0, 0, 0});
    sensor->transform().position({0, 0.2f, 0});
    Frames(3);
    EXPECT_FALSE(Data::s_isGrounded) << "only the ground counts";
    // The wall gets its tag while the sensor still overlaps it, so the sensor is lifted to height
    // 3 and lowered again to make a new contact that sees the tag.
    wall->tag("Ground");
    sensor->transform().position({0, 3, 0});
    Frames(3);
    sensor->transform().position({0, 0.2f, 0});
    Frames(3);
    EXPECT_TRUE(Data::s_isGrounded);
}

// The target needs two boxes: the trigger notices the rider and the solid one blocks. Both are
// listed in m_boxColliders, and the crash switches both off. The bike is still at the origin when
// the Player arrives, so the crash comes from the second object.
TEST_F(WorldTriggers, StaticTargetCollapsesOnceAndStopsBlocking) {
    engine::GameObject* go = scene->CreateGameObject("Jumper");
    go->tag("Jumper");
    auto* solid = go->AddComponent<engine::BoxCollider>();
    auto* trigger = go->AddComponent<engine::BoxCollider>();
    trigger->isTrigger(true);
    auto* anim = go->AddComponent<engine::Animator>();
    auto* target = go->AddComponent<StaticObjectContoller>();
    target->m_boxColliders = {solid, trigger};
    target->m_animators = {anim};
    MoveInto(Mover("Bike", {0, 0, -5}));
    EXPECT_FALSE(target->m_isCrashed);
    MoveInto(Mover("Player", {0, 0, -5}));
    EXPECT_TRUE(target->m_isCrashed);
    EXPECT_TRUE(anim->GetBool("isCrash"));
    EXPECT_FALSE(solid->enabled());
    EXPECT_FALSE(trigger->enabled());
}

// Adds a rider at x 1.5, z 80, far from the origin. It carries a solid box from Mover plus a
// trigger box, and one frame runs after m_isFrontDetour is set so that the controller can record
// its starting x.
class Rider : public WorldTriggers {
protected:
    void SetUp() override {
        WorldTriggers::SetUp();
        engine::GameObject* go = Mover("Bike", {1.5f, 0, 80});
        go->AddComponent<engine::BoxCollider>()->isTrigger(true);
        d = go->AddComponent<DynamicTargetController>();
        d->m_isFrontDetour = false;
        Frame();
    }
    DynamicTargetController* d = nullptr;
};

TEST_F(Rider, StandsWhileTheAvatarRidesThenRidesAhead) {
    player->m_isOnBike = true;
    Frames(30);
    EXPECT_FLOAT_EQ(d->transform().position().z, 80);
    EXPECT_FLOAT_EQ(d->m_startPosX, 1.5f);
    player->m_isOnBike = false;
    for (int i = 0; i < 10; ++i) scene->Frame(engine::Time::fixedDeltaTime);  // one physics step each
    // The rider covers 6 units a second, or 0.1 in each step of 1/60 s, so ten steps take it from
    // 80 to 81.
    EXPECT_NEAR(d->transform().position().z, 80 + 10 * 6.0f / 60, 1e-3);
}

TEST_F(Rider, SwervesToTheNegativeSideAndBack) {
    player->m_isOnBike = false;
    d->m_isInObstacleZone = true;
    int steps = 0;
    float prev = 0;
    while (d->m_detourOffset > -2 && steps < 100) {
        prev = d->m_detourOffset;
        scene->Frame(engine::Time::fixedDeltaTime);
        // Counts just the frames that changed the offset, so a frame without a swerve step does
        // not disturb the total.
        steps += prev != d->m_detourOffset;
    }
    // Each step is 0.075: after 26 the offset is -1.95, still above -2, and the 27th brings it to
    // -2.025.
    EXPECT_EQ(steps, 27);
    EXPECT_NEAR(d->m_detourOffset, -2.025f, 1e-3);
    Frames(5);
    EXPECT_NEAR(d->m_detourOffset, -2.025f, 1e-3) << "it stops at the first value at or below -2";
    EXPECT_GT(d->transform().eulerAngles().z, 0) << "the lean mirrors the swerve";
    d->m_isInObstacleZone = false;
    Frames(80);
    // The way back uses the same step and stops at the first value at or above 0. Rounding can
    // cost one more step, so the result may lie anywhere below 0.075.
    EXPECT_GE(d->m_detourOffset, 0);
    EXPECT_LT(d->m_detourOffset, 0.075f);
    EXPECT_NEAR(d->transform().position().x, 1.5f + d->m_detourOffset, 0.08f);
}

TEST_F(Rider, ObstacleZonesAreEnteredAndLeftByTrigger) {
    // With the avatar on the bike the rider stands still at z 80, so the zone can be moved onto it
    // and away again.
    player->m_isOnBike = true;
    engine::GameObject* zone = scene->CreateGameObject("Zone");
    zone->tag("ObstacleZone");
    zone->AddComponent<engine::BoxCollider>()->isTrigger(true);
    zone->transform().position({1.5f, 0, 80});
    Frames(3);
    EXPECT_TRUE(d->m_isInObstacleZone);
    zone->transform().position({1.5f, 0, 200});
    Frames(3);
    EXPECT_FALSE(d->m_isInObstacleZone);
}

TEST_F(Rider, CollapsesWhenTheGroundedAvatarSlidesIntoIt) {
    player->m_isOnBike = true;
    engine::GameObject* avatar = Mover("Player", {1.5f, 0, 70});
    MoveInto(avatar);
    avatar->transform().position({1.5f, 0, 80});
    Frames(3);
    EXPECT_FALSE(d->m_isTouched) << "not grounded yet";
    // The avatar backs out before s_isGrounded is set, so the second contact differs from the
    // first in that flag alone.
    avatar->transform().position({1.5f, 0, 70});
    Frames(3);
    Data::s_isGrounded = true;
    avatar->transform().position({1.5f, 0, 80});
    Frames(3);
    EXPECT_TRUE(d->m_isTouched);
}

TEST_F(WorldTriggers, SkateRampStandsStillUntilStarted) {
    engine::GameObject* go = scene->CreateGameObject("Skate");
    auto* anim = go->AddComponent<engine::Animator>();
    anim->AddState("Idle", engine::AnimationClip{}, true);
    anim->AddState("Skate", engine::AnimationClip{}, false);
    auto* box = go->AddComponent<engine::BoxCollider>();
    engine::GameObject* devBox = scene->CreateGameObject("DevBox", &go->transform());
    auto* mesh = devBox->AddComponent<engine::MeshRenderer>();
    mesh->enabled(false);
    auto* skate = go->AddComponent<SkateController>();
    EXPECT_FALSE(mesh->enabled());
    skate->m_skateAnimatior = anim;
    skate->m_boxMesh = mesh;
    // Fields set before creation, as a template does: a fresh ramp in development mode.
    engine::GameObject* dev = nullptr;
    // Development mode has to be on before the build, because the ramp picks its paused animator
    // and visible box as it is created.
    GameManager::Instance->m_isDevMode = true;
    scene->Build([&](engine::Scene& s) {
        dev = s.CreateGameObject("DevSkate");
        auto* a = dev->AddComponent<engine::Animator>();
        auto* m = s.CreateGameObject("DevBox", &dev->transform())->AddComponent<engine::MeshRenderer>();
        m->enabled(false);
        auto* sc = dev->AddComponent<SkateController>();
        sc->m_skateAnimatior = a;
        sc->m_boxMesh = m;
    });
    EXPECT_EQ(dev->GetComponent<SkateController>()->m_skateAnimatior->speed(), 0);
    EXPECT_TRUE(dev->GetComponent<SkateController>()->m_boxMesh->enabled());

    skate->StartSkate();
    EXPECT_TRUE(skate->m_isStarted);
    EXPECT_FALSE(box->enabled());
    // StartSkate sets the flag and drops the collider at once, but the animator's new state is
    // checked after a frame has run.
    Frame();
    EXPECT_EQ(anim->speed(), 1);
    EXPECT_EQ(anim->currentStateName(), "Skate");
}

// Both loop passes overwrite confetti and last, so the checks look at the second ramp. m_confetti
// is assigned inside the build, which puts it in place before the ramp hides it.
TEST_F(WorldTriggers, TheLastSkateRampIsTheInstanceAndHidesItsConfetti) {
    engine::GameObject* confetti = nullptr;
    SkateTramplin* last = nullptr;
    for (int i = 0; i < 2; ++i)
        scene->Build([&](engine::Scene& s) {
            engine::GameObject* go = s.CreateGameObject("Ramp");
            confetti = s.CreateGameObject("Confetti", &go->transform());
            last = go->AddComponent<SkateTramplin>();
            last->m_confetti = confetti;
        });
    EXPECT_EQ(SkateTramplin::Instance, last);
    EXPECT_FALSE(confetti->activeSelf());
}

}  // namespace
}  // namespace runtest
