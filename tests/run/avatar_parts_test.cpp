// The avatar's flight and contact rules on a hand-made avatar: bodies floating without
// gravity, so every velocity and drag the rules write can be read back exactly.
#include <cmath>

#include "cosmetics/SkinChange.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "run/DynamicTargetController.h"
#include "run/RunFixture.h"
#include "run/StaticObjectContoller.h"

namespace runtest {
namespace {

// Checks the avatar's thrust, parachute, landing and collision rules by calling PlayerController
// methods directly on a small hand-built scene. SetUp creates the run objects and the avatar,
// switches the player component off and runs one frame. A test then writes velocities, positions
// and flags, makes the call under test and reads back what changed. Effects written at once are
// read with no frame in between, while forces and the grounded flag are read after a further step
// or frame. Several rules take their input from static fields of Data, so a test sets the ones its
// rule reads.
class AvatarParts : public RunFixture {
protected:
    // The base SetUp must run first, because it installs the clock that Frame() advances and the
    // log sink that fills `logs`. The closing frame gives the new components their start before a
    // test uses them.
    void SetUp() override {
        RunFixture::SetUp();
        engine::Scene& s = EmptyScene();
        s.Build([this](engine::Scene& sc) {
            engine::GameObject* run = sc.CreateGameObject("GameManager");
            run->AddComponent<Data>();
            gm = run->AddComponent<GameManager>();
            game = run->AddComponent<Game>();
            engine::GameObject* root = sc.CreateGameObject("Avatar");
            player = root->AddComponent<PlayerController>();
            player->enabled(false);  // the rules are driven by hand
            skins = root->AddComponent<SkinChange>();
            player->m_skins = skins;
            engine::GameObject* bikeCollider = sc.CreateGameObject("BikeSkin0", &root->transform());
            // Starts inactive so that the test with ground under the bike can see the contact
            // switch it on.
            bikeCollider->SetActive(false);
            skins->m_bikeCollider.emplace_back(bikeCollider);
            flyRoot = sc.CreateGameObject("FlyCharacterRoot", &root->transform());
            player->m_flyCharacterRoot = flyRoot;
            engine::GameObject* character = sc.CreateGameObject("Character", &flyRoot->transform());
            pelvis = Body(sc, "Pelvis", character, {0, 10, 0});
            player->m_ragdollPelvis = pelvis;
            for (int i = 0; i < 2; ++i) {
                // The limbs are children of the pelvis at heights 10.5 and 11.5. The player
                // reaches them through _flyCharacterElements, so a body left out of that list
                // would get neither the stiffening nor the landing brake.
                limbs[i] = Body(sc, "Limb" + std::to_string(i), &pelvis->gameObject(), {0, 10.5f + i, 0});
                player->_flyCharacterElements.emplace_back(limbs[i]);
            }
            jetpack = Body(sc, "Jetpack", character, {0, 10.5f, -0.3f});
            // The thrust test divides by this mass when it turns a velocity change back into a
            // thrust, so the two numbers must change together.
            jetpack->mass(400);
            player->m_jetPack = jetpack;
            bike = sc.CreateGameObject("Bike", &root->transform());
            bike->tag("Bike");
            ground = sc.CreateGameObject("Ground");
            ground->tag("Ground");
        });
        Frame();
    }
    // Creates a child object with a gravity-free Rigidbody. Without gravity a velocity stays as
    // written until a rule changes it, which is what lets the tests compare exact values.
    engine::Rigidbody* Body(engine::Scene& sc, const std::string& name, engine::GameObject* parent,
                            glm::vec3 at) {
        engine::GameObject* go = sc.CreateGameObject(name, &parent->transform());
        go->transform().position(at);
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->useGravity(false);
        return rb;
    }
    // Uses the tag as the object's name too and puts the object at the top level of the scene. It
    // needs the scene made in SetUp.
    engine::GameObject* Tagged(const std::string& tag) {
        engine::GameObject* go = scene->CreateGameObject(tag);
        go->tag(tag);
        return go;
    }

    // These pointers do not own anything: they refer to objects of the fixture's scene and must
    // not be used once that scene is reset.
    GameManager* gm = nullptr;
    Game* game = nullptr;
    PlayerController* player = nullptr;
    SkinChange* skins = nullptr;
    engine::GameObject* flyRoot = nullptr;
    engine::GameObject* bike = nullptr;
    engine::GameObject* ground = nullptr;
    engine::Rigidbody* pelvis = nullptr;
    engine::Rigidbody* limbs[2] = {};
    engine::Rigidbody* jetpack = nullptr;
};

// One height and vertical speed, with the thrust vector that JetPackThrottle should apply there.
struct ThrustCase {
    const char* name;
    float height;      // of the jetpack
    float pelvisVy;    // rising or falling
    glm::vec3 thrust;  // expected
};
void PrintTo(const ThrustCase& c, std::ostream* os) {
    *os << c.name;
}

class CeilingThrust : public AvatarParts, public ::testing::WithParamInterface<ThrustCase> {};

// The ceiling is 100 and the plain forward thrust {1, 3, 2}. At 60, which is 40 below the ceiling,
// the thrust is still unchanged. At 80 the sideways part is gone and the vertical part depends on
// the pelvis: 0 while rising, 7.5 while falling. At 100 it pushes down with 5. The forward part
// stays 2 throughout.
TEST_P(CeilingThrust, TurnsDownBelowTheCeiling) {
    const ThrustCase& c = GetParam();
    gm->m_maxHeight = 100;
    gm->m_jetFlyForwardVector = {1, 3, 2};
    jetpack->transform().position({0, c.height, 0});
    pelvis->velocity({0, c.pelvisVy, 0});
    Frame();
    // Read after the frame, so whatever that frame did to the velocity is not counted as thrust.
    const glm::vec3 before = jetpack->velocity();
    player->JetPackThrottle(*jetpack);
    scene->Frame(engine::Time::fixedDeltaTime);  // exactly one physics step
    // F = thrust * 20000 * dt on a 400 kg body: the velocity moves by thrust * 20000 * dt^2 / 400.
    const float k = 20000 * engine::Time::fixedDeltaTime * engine::Time::fixedDeltaTime / 400;
    // With a step of 0.02 s, k is 20000 * 0.0004 / 400 = 0.02, so a vertical thrust of 3 appears
    // as a velocity change of 0.06. Dividing by k gives the 3 back.
    const glm::vec3 dv = (jetpack->velocity() - before) / k;
    EXPECT_NEAR(dv.x, c.thrust.x, 1e-2);
    EXPECT_NEAR(dv.y, c.thrust.y, 1e-2);
    EXPECT_NEAR(dv.z, c.thrust.z, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Cases, CeilingThrust,
                         ::testing::Values(ThrustCase{"at_ceiling_minus_40", 60, 1, {1, 3, 2}},
                                           ThrustCase{"halfway_rising", 80, 1, {0, 0, 2}},
                                           ThrustCase{"halfway_falling", 80, -1, {0, 7.5f, 2}},
                                           ThrustCase{"at_ceiling_rising", 100, 0, {0, -5, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The target pitch is 60 degrees. From 0 the jetpack must turn forwards, from 90 backwards, and at
// 55 it is close enough that no turn is applied.
TEST_F(AvatarParts, PitchControlTurnsTheJetpackTowardsItsTarget) {
    player->targetQauternion = glm::angleAxis(glm::radians(60.0f), glm::vec3(1, 0, 0));
    struct {
        float pitch;
        int sign;  // of the angular velocity the control gives
    } cases[] = {{0, 1}, {90, -1}, {55, 0}};
    for (auto c : cases) {
        jetpack->transform().rotation(glm::angleAxis(glm::radians(c.pitch), glm::vec3(1, 0, 0)));
        jetpack->angularVelocity(glm::vec3(0));
        Frame();
        // Cleared a second time because the frame above may have added spin. What is measured
        // below then comes from the one throttle call.
        jetpack->angularVelocity(glm::vec3(0));
        player->JetPackThrottle(*jetpack);
        scene->Frame(engine::Time::fixedDeltaTime);
        const float w = jetpack->angularVelocity().x;
        if (c.sign == 0)
            EXPECT_NEAR(w, 0, 1e-3) << c.pitch;
        else
            EXPECT_GT(w * c.sign, 1) << c.pitch;
    }
}

// The first throttle call also prepares the body for flight: it sets m_hatRandom and gives the
// limbs a light drag of 0.2 with an angular drag of 100000, which all but stops them from
// rotating.
TEST_F(AvatarParts, FirstThrustStiffensTheLimbs) {
    player->JetPackThrottle(*jetpack);
    EXPECT_TRUE(player->m_hatRandom);
    for (auto* limb : limbs) {
        EXPECT_FLOAT_EQ(limb->drag(), 0.2f);
        EXPECT_FLOAT_EQ(limb->angularDrag(), 100000);
    }
}

// Height and vertical speed at the moment of the attempt, the fuel left, whether the parachute was
// used before, and whether it should open now.
struct ParachuteCase {
    const char* name;
    float height, vy, fuelFactor;
    bool used, opens;
};
void PrintTo(const ParachuteCase& c, std::ostream* os) {
    *os << c.name;
}

class Parachute : public AvatarParts, public ::testing::WithParamInterface<ParachuteCase> {};

// The height comes from Data::s_playerPosition and not from the pelvis transform, while the
// falling speed is the pelvis velocity. No frame runs before the call, so the check sees exactly
// these values.
TEST_P(Parachute, OpensOnlyFallingFastLowAndOutOfFuel) {
    const ParachuteCase& c = GetParam();
    Data::s_playerPosition = {0, c.height, 0};
    pelvis->velocity({0, c.vy, 0});
    gm->m_fuelBarFactor = c.fuelFactor;
    player->m_isParachuteUsed = c.used;
    EXPECT_EQ(player->TryOpenParachute(), c.opens);
    // A successful opening marks the parachute as used, a refused attempt leaves the mark unset,
    // and an earlier use stays recorded.
    EXPECT_EQ(player->m_isParachuteUsed, c.used || c.opens);
}

// The first case opens, and each of the others changes one of its values. Both tested limits are
// strict: a height of exactly 8 and a fall of exactly 5 are refused. A height of 40 is too high,
// and a fuel factor of 0.1 is enough to keep the parachute shut.
INSTANTIATE_TEST_SUITE_P(Cases, Parachute,
                         ::testing::Values(ParachuteCase{"opens", 20, -10, 0, false, true},
                                           ParachuteCase{"height_exactly_8", 8, -10, 0, false, false},
                                           ParachuteCase{"falling_exactly_5", 20, -5, 0, false, false},
                                           ParachuteCase{"fuel_left", 20, -10, 0.1f, false, false},
                                           ParachuteCase{"too_high", 40, -10, 0, false, false},
                                           ParachuteCase{"already_used", 20, -10, 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pelvis and limb velocities before the contact, the limb drag it should set, and both velocities
// after it.
struct LandingStabCase {
    const char* name;
    glm::vec3 pelvisV, limbV;
    float drag;
    glm::vec3 pelvisAfter, limbAfter;
};
void PrintTo(const LandingStabCase& c, std::ostream* os) {
    *os << c.name;
}

class LandingStab : public AvatarParts, public ::testing::WithParamInterface<LandingStabCase> {};

// The impact speed is that of the pelvis. At 125, f is 0.5, so the drag is 1.0 and the final scale
// 0.6: the pelvis goes from -125 to -75, and a resting limb is first pulled by 0.45 to -56.25,
// then scaled to -33.75.
TEST_P(LandingStab, BrakesAndStiffensByTheImpactSpeed) {
    const LandingStabCase& c = GetParam();
    player->m_isWaiting = false;  // in flight: a waiting rider never lands
    pelvis->velocity(c.pelvisV);
    for (auto* l : limbs) l->velocity(c.limbV);
    // The contact names one limb, yet both limbs and the pelvis are braked. The results are read
    // before another frame so that drag cannot alter them.
    player->GetCollide(ground, true, &limbs[0]->gameObject(), "COLLIDER");
    for (auto* l : limbs) {
        EXPECT_NEAR(l->drag(), c.drag, 1e-4);
        EXPECT_FLOAT_EQ(l->angularDrag(), 1);
        EXPECT_NEAR(glm::length(l->velocity() - c.limbAfter), 0, 1e-3);
    }
    EXPECT_NEAR(glm::length(pelvis->velocity() - c.pelvisAfter), 0, 1e-3);
    EXPECT_TRUE(player->IsJetPackDetached());
    EXPECT_FALSE(Data::s_isGrounded) << "the ground call comes in the next frame";
    Frame();
    EXPECT_TRUE(Data::s_isGrounded);
}

// f = min(|v| / 250, 1); drag f + 0.5; limbs pulled 0.9 f towards the pelvis; all scaled by 1 - 0.8 f.
INSTANTIATE_TEST_SUITE_P(
    Cases, LandingStab,
    ::testing::Values(
        LandingStabCase{"at_250_or_faster", {0, -300, 0}, {10, 0, 0}, 1.5f, {0, -60, 0}, {0.2f, -54, 0}},
        LandingStabCase{"at_rest", {0, 0, 0}, {4, 0, 0}, 0.5f, {0, 0, 0}, {4, 0, 0}},
        LandingStabCase{"at_125", {0, -125, 0}, {0, 0, 0}, 1.0f, {0, -75, 0}, {0, -33.75f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AvatarParts, GroundUnderTheBikeIsNoLandingButBringsBackItsCollider) {
    // The part that touched is the bike, not the rider, so this contact switches the bike's
    // collider back on and leaves both the grounded flag and the jetpack as they were.
    player->GetCollide(ground, true, bike, "TRIGGER");
    Frame();
    EXPECT_FALSE(Data::s_isGrounded);
    EXPECT_TRUE(skins->m_bikeCollider[0]->activeSelf());
    EXPECT_FALSE(player->IsJetPackDetached());
}

TEST_F(AvatarParts, GroundUnderTheWaitingRiderIsNoLanding) {
    // A leg of a new rider meeting the road at the start left the whole next ride grounded (the
    // jump never came and the ride crashed at the ramp).
    player->m_isWaiting = true;
    // The same limb contact that counts as a landing in LandingStab, where m_isWaiting is false.
    player->GetCollide(ground, true, &limbs[0]->gameObject(), "COLLIDER");
    Frame();
    EXPECT_FALSE(Data::s_isGrounded);
    EXPECT_FALSE(player->IsJetPackDetached());
}

// Waiting is switched off so that the tap block is what refuses the landing here.
TEST_F(AvatarParts, GroundIsNotAcceptedWhileTapsAreBlocked) {
    player->m_isWaiting = false;
    player->m_tapIsBlocked = true;
    player->GetCollide(ground, true, &pelvis->gameObject(), "COLLIDER");
    Frame();
    EXPECT_FALSE(Data::s_isGrounded);
}

TEST_F(AvatarParts, LeaveEventsTriggerNothing) {
    // On entering a ReadyZone, a nonzero factor is what moves the jump state from 2 to 1. It is
    // set so that a leave event mistaken for an enter event would show.
    Data::s_firstJumpFactor = 1;
    player->m_isWaiting = false;
    player->m_jumpState = 2;
    auto* jumper = Tagged("Jumper");
    auto* target = jumper->AddComponent<StaticObjectContoller>();
    for (auto* t : {ground, Tagged("ReadyZone"), Tagged("Obstacle"), jumper})
        player->GetCollide(t, false, &pelvis->gameObject(), "TRIGGER");
    Frame();
    EXPECT_FALSE(Data::s_isGrounded);
    EXPECT_EQ(player->m_jumpState, 2);
    EXPECT_FALSE(player->m_isCrashed);
    EXPECT_FALSE(target->m_isCrashed);
}

// State 2 is riding and state 1 is ready to jump. The same contact is ignored in the first and
// crashes the rider in the second, which also takes him off the bike and sets the state to -1.
TEST_F(AvatarParts, ObstacleCrashesOnlyARiderReadyToJump) {
    auto* obstacle = Tagged("Obstacle");
    player->m_jumpState = 2;
    player->GetCollide(obstacle, true, &pelvis->gameObject(), "TRIGGER");
    EXPECT_FALSE(player->m_isCrashed);
    player->m_jumpState = 1;
    player->GetCollide(obstacle, true, &pelvis->gameObject(), "TRIGGER");
    EXPECT_TRUE(player->m_isCrashed);
    EXPECT_FALSE(player->m_isOnBike);
    EXPECT_EQ(player->m_jumpState, -1);
}

TEST_F(AvatarParts, AStaticTargetCollapsesWhenHitInTheAir) {
    auto* jumper = Tagged("Jumper");
    auto* target = jumper->AddComponent<StaticObjectContoller>();
    player->GetCollide(jumper, true, &limbs[1]->gameObject(), "COLLIDER");
    EXPECT_TRUE(target->m_isCrashed);
    // Has the tag but no StaticObjectContoller, so there is no target to collapse and the call has
    // to cope with that.
    auto* bare = Tagged("Jumper");
    player->GetCollide(bare, true, &limbs[1]->gameObject(), "COLLIDER");  // a scene error, logged
    EXPECT_FALSE(logs.empty());
}

// The state of the other rider at the contact, and whether the hit should make him collapse.
struct RiderCase {
    const char* name;
    bool inZone, touched, started;
    bool crashes;
};
void PrintTo(const RiderCase& c, std::ostream* os) {
    *os << c.name;
}

class RiderLanding : public AvatarParts, public ::testing::WithParamInterface<RiderCase> {};

TEST_P(RiderLanding, OnlyAFreeStartedRiderCollapses) {
    const RiderCase& c = GetParam();
    auto* rider = Tagged("Bike");
    auto* d = rider->AddComponent<DynamicTargetController>();
    // Without this frame the rider has not started yet, and the hit must then leave him alone. The
    // flags are set afterwards so that the frame cannot change them.
    if (c.started) Frame();
    d->m_isInObstacleZone = c.inZone;
    d->m_isTouched = c.touched;
    player->GetCollide(rider, true, &limbs[0]->gameObject(), "COLLIDER");
    // A collapse is seen through m_isTouched. A rider who was touched before simply keeps the
    // flag.
    EXPECT_EQ(d->m_isTouched, c.touched || c.crashes);
}

INSTANTIATE_TEST_SUITE_P(Cases, RiderLanding,
                         ::testing::Values(RiderCase{"free", false, false, true, true},
                                           RiderCase{"in_obstacle_zone", true, false, true, false},
                                           RiderCase{"already_touched", false, true, true, false},
                                           RiderCase{"before_its_first_frame", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hit part must be the pelvis's parent, the character itself. A distance of 5 leaves the
// pelvis kinematic and 11 hands it over to physics, so the limit lies between them.
TEST_F(AvatarParts, TheRiderHittingABikeFarOutBecomesARagdoll) {
    engine::GameObject* character = &pelvis->transform().parent()->gameObject();
    pelvis->isKinematic(true);
    Data::s_discanceInAir = 5;
    player->GetCollide(Tagged("Bike"), true, character, "COLLIDER");
    EXPECT_TRUE(pelvis->isKinematic());
    Data::s_discanceInAir = 11;
    player->GetCollide(Tagged("Bike"), true, character, "COLLIDER");
    EXPECT_FALSE(pelvis->isKinematic());
}

TEST_F(AvatarParts, JetpackDetachBreaksItsJointsAndThrowsIt) {
    auto* joint = jetpack->gameObject().AddComponent<engine::FixedJoint>();
    joint->connectedBody(pelvis);
    Frame();
    player->JetPackDetach();
    EXPECT_TRUE(player->IsJetPackDetached());
    // One frame of 1/60 s is shorter than a 0.02 s physics step and may pass without one. Two
    // frames are long enough to include a step and to let the joint's removal take effect.
    Frames(2);
    EXPECT_EQ(jetpack->gameObject().GetComponent<engine::FixedJoint>(), nullptr);
    EXPECT_GT(std::abs(jetpack->angularVelocity().x), 1);
}

}  // namespace
}  // namespace runtest
