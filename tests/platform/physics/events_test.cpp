/*
 * Checks who hears trigger and contact events, how often and in what order. Tests place
 * overlapping or moving colliders, step the scene and compare the logs of both sides as whole
 * sequences, so a repeated or misplaced event fails as well as a missing one. Recorder serves
 * while the receivers stay alive; Logger writes to a shared list, which keeps the events of all
 * objects in one order and survives the destroyed ones. The later tests change layers, deactivate
 * and destroy objects between steps or from inside the callbacks, and check that pairs end
 * properly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class EventTest : public PhysicsTest {};

using Kinds = std::vector<std::string>;

// Logs into a list that outlives the component, to see what a destroyed receiver got.
struct Logger : Component {
    // Has to be set right after the component is added: the callbacks use it without a null check.
    std::shared_ptr<std::vector<std::string>> log;
    std::string name;
    void OnTriggerEnter(Collider& o) override {
        // An entry reads receiver, kind, partner, so "B CollisionExit A" is what B heard about A.
        log->push_back(name + " TriggerEnter " + o.gameObject().name());
    }
    void OnTriggerExit(Collider& o) override {
        log->push_back(name + " TriggerExit " + o.gameObject().name());
    }
    void OnCollisionEnter(const Collision& c) override {
        log->push_back(name + " CollisionEnter " + c.gameObject->name());
    }
    void OnCollisionExit(const Collision& c) override {
        log->push_back(name + " CollisionExit " + c.gameObject->name());
    }
};

TEST_F(EventTest, ABodyCrossingAStaticTriggerEntersThenExitsOnce) {
    // Covers a dynamic body, a kinematic one moved by its transform, and a solid zone crossed by a
    // body whose own collider is the trigger.
    enum class Mover { Falling, KinematicByTransform, TriggerOnBody };
    for (Mover mover : {Mover::Falling, Mover::KinematicByTransform, Mover::TriggerOnBody}) {
        SCOPED_TRACE(static_cast<int>(mover));
        Scene s;
        PhysicsWorld::Of(s);
        GameObject* zone = s.CreateGameObject("Zone");
        zone->transform().position({0, 5, 0});
        auto* box = zone->AddComponent<BoxCollider>();
        box->size({2, 2, 2});
        // Exactly one side of the pair is a trigger in each case: the zone in the first two, the
        // ball in the last.
        box->isTrigger(mover != Mover::TriggerOnBody);
        auto* zoneRec = zone->AddComponent<Recorder>();

        GameObject* ball = s.CreateGameObject("Ball");
        ball->transform().position(mover == Mover::KinematicByTransform ? glm::vec3(-5, 5, 0)
                                                                        : glm::vec3(0, 9, 0));
        ball->AddComponent<SphereCollider>()->isTrigger(mover == Mover::TriggerOnBody);
        auto* rb = ball->AddComponent<Rigidbody>();
        rb->isKinematic(mover == Mover::KinematicByTransform);
        auto* ballRec = ball->AddComponent<Recorder>();

        // 120 frames are enough to leave the zone, which spans 2 m: the kinematic ball goes from x
        // = -5 to 7, and the falling ones drop about 28 m from y = 9.
        for (int i = 0; i < 120; ++i) {
            if (mover == Mover::KinematicByTransform) ball->transform().Translate({0.1f, 0, 0}, Space::World);
            s.Frame(0.02f);
        }
        // The overlap lasts for many frames, yet each side hears one enter and one exit.
        EXPECT_EQ(ballRec->Kinds(), (Kinds{"TriggerEnter:Zone", "TriggerExit:Zone"}));
        EXPECT_EQ(zoneRec->Kinds(), (Kinds{"TriggerEnter:Ball", "TriggerExit:Ball"}));
    }
}

TEST_F(EventTest, StaticCollidersNeverReportEachOther) {
    // All three boxes overlap one another, which covers trigger against solid as well as solid
    // against solid.
    auto* a = StaticBox("A", {0, 0, 0}, {2, 2, 2}, true)->AddComponent<Recorder>();
    auto* b = StaticBox("B", {0.5f, 0, 0}, {2, 2, 2})->AddComponent<Recorder>();
    auto* c = StaticBox("C", {-0.5f, 0, 0}, {2, 2, 2})->AddComponent<Recorder>();
    Step(5);
    EXPECT_TRUE(a->events.empty());
    EXPECT_TRUE(b->events.empty());
    EXPECT_TRUE(c->events.empty());
    EXPECT_EQ(world.touchingPairCount(), 0);
}

TEST_F(EventTest, ContactsReachTheColliderObjectAndTheBodyObject) {
    auto* groundRec = Ground()->AddComponent<Recorder>();
    // The body object has no collider and its child has no Rigidbody, so the child's box acts as
    // the parent's shape and both objects should be told about its contacts.
    GameObject* body = Object("Body", {0, 3, 0});
    GameObject* part = Object("Part", {0.5f, 3, 0}, &body->transform());
    auto* partBox = part->AddComponent<BoxCollider>();
    auto* rb = body->AddComponent<Rigidbody>();
    auto* bodyRec = body->AddComponent<Recorder>();
    auto* partRec = part->AddComponent<Recorder>();

    Step(100);  // falls, lands and rests
    for (Recorder* r : {bodyRec, partRec}) {
        ASSERT_EQ(r->Kinds(), (Kinds{"CollisionEnter:Ground"}));
        const auto& e = r->events[0];
        EXPECT_GT(e.contacts, 0);
        EXPECT_GT(e.normal.y, 0.99f);  // from the ground towards this side
        // Positive although the box moves down, so it is the other side's velocity seen from this
        // one: landing after 2.5 m at about -7 m/s reads as about +7.
        EXPECT_GT(e.relativeVelocity.y, 1.0f);
        EXPECT_EQ(e.thisCollider, partBox);
    }
    // The ground is told of the object that holds the collider, Part, and not of the one that
    // holds the Rigidbody.
    ASSERT_EQ(groundRec->Kinds(), (Kinds{"CollisionEnter:Part"}));
    // Each side gets its own view of the contact, so the normal is reversed here.
    EXPECT_LT(groundRec->events[0].normal.y, -0.99f);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.05f);

    rb->isKinematic(true);
    body->transform().position({0, 10, 0});
    Step();
    EXPECT_EQ(bodyRec->Kinds(), (Kinds{"CollisionEnter:Ground", "CollisionExit:Ground"}));
    EXPECT_EQ(partRec->Kinds(), bodyRec->Kinds());
    EXPECT_EQ(groundRec->Kinds(), (Kinds{"CollisionEnter:Part", "CollisionExit:Part"}));
    // By the time of the exit nothing touches any more, so there are no contacts to hand over.
    EXPECT_EQ(partRec->events[1].contacts, 0);
}

TEST_F(EventTest, KinematicBodiesReportNoContactsWithStaticOnes) {
    auto* groundRec = Ground()->AddComponent<Recorder>();
    // With radius 0.5 at y = 0.4 the ball is 0.1 m deep in the ground from the start, so the
    // silence below is not for want of overlap.
    Rigidbody* rb = Ball("Ball", {0, 0.4f, 0});
    rb->isKinematic(true);
    Step(3);
    EXPECT_TRUE(groundRec->events.empty());
    // The same overlap starts to count once the body is dynamic.
    rb->isKinematic(false);
    Step(3);
    EXPECT_EQ(groundRec->Kinds(), (Kinds{"CollisionEnter:Ball"}));
}

TEST_F(EventTest, ATriggerMadeSolidSwitchesFromTriggerToContactEvents) {
    auto* groundRec = Ground()->AddComponent<Recorder>();
    Rigidbody* rb = Ball("Ball", {0, 0.4f, 0});
    auto* sphere = rb->GetComponent<SphereCollider>();
    sphere->isTrigger(true);
    // A trigger is not held up by the ground, so without gravity it stays where it overlaps.
    rb->useGravity(false);
    Step();
    EXPECT_EQ(groundRec->Kinds(), (Kinds{"TriggerEnter:Ball"}));
    sphere->isTrigger(false);
    rb->useGravity(true);
    Step(50);
    // The trigger pair is closed before the contact pair opens, with no second TriggerEnter in
    // between.
    EXPECT_EQ(groundRec->Kinds(), (Kinds{"TriggerEnter:Ball", "TriggerExit:Ball", "CollisionEnter:Ball"}));
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);  // pushed out and resting
}

TEST_F(EventTest, IgnoredLayerPairsPassThroughEachOther) {
    GameObject* ground = Ground();
    ground->layer(9);
    Rigidbody* ghost = Ball("Ghost", {0, 2, 0});
    ghost->gameObject().layer(8);
    Rigidbody* solid = Ball("Solid", {5, 2, 0});
    solid->gameObject().layer(10);
    world.IgnoreLayerCollision(8, 9);
    // Asked in the opposite order: the setting belongs to the pair, whichever layer is named
    // first.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 8));
    auto* rec = ghost->gameObject().AddComponent<Recorder>();
    Step(100);
    EXPECT_LT(ghost->position().y, -5);
    EXPECT_TRUE(rec->events.empty());
    // Layer 10 is not ignored, so this ball shows that the ground itself still works.
    EXPECT_NEAR(solid->position().y, 0.5f, 0.05f);

    // A layer changed at run time is honoured at the next step; so is the matrix.
    solid->gameObject().layer(8);
    Step(50);
    // The ball had already come to rest, so the new layer must also end a contact that exists.
    EXPECT_LT(solid->position().y, -1);
    world.IgnoreLayerCollision(8, 9, false);
    // A new ball is needed, as the other two are below the ground by now.
    Rigidbody* late = Ball("Late", {-5, 2, 0});
    late->gameObject().layer(8);
    Step(100);
    EXPECT_NEAR(late->position().y, 0.5f, 0.05f);
    late->detectCollisions(false);
    Step(30);
    EXPECT_LT(late->position().y, 0);
}

TEST_F(EventTest, LeavingTheSimulationEndsTouchingPairs) {
    auto log = std::make_shared<std::vector<std::string>>();
    auto logger = [&](GameObject* go) {
        auto* l = go->AddComponent<Logger>();
        l->log = log;
        l->name = go->name();
    };
    GameObject* zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
    logger(zone);
    Rigidbody* a = Ball("A", {0, 0, 0});
    // The radii add up to 0.8 at a distance of 0.79, an overlap of 1 cm.
    Rigidbody* b = Ball("B", {0.79f, 0, 0}, 0.3f);  // just touching A
    for (Rigidbody* rb : {a, b}) {
        rb->useGravity(false);
        logger(&rb->gameObject());
    }
    Step();
    // Three pairs, zone and A, zone and B, A and B, are each reported to both sides.
    ASSERT_EQ(log->size(), 6u);  // both balls entered the zone and touch each other
    log->clear();

    // Deactivated: the other side hears the exit after the next step, the inactive one nothing.
    a->gameObject().SetActive(false);
    // The call itself sends nothing; exits wait for the step.
    EXPECT_TRUE(log->empty());
    Step();
    // B still overlaps the zone, and that unchanged pair stays silent.
    EXPECT_EQ(*log, (Kinds{"Zone TriggerExit A", "B CollisionExit A"}));
    log->clear();
    a->gameObject().SetActive(true);
    Step();
    // Trigger events come before contact events.
    EXPECT_EQ(*log, (Kinds{"Zone TriggerEnter A", "A TriggerEnter Zone", "B CollisionEnter A",
                           "A CollisionEnter B"}));
    log->clear();

    // Destroyed: the survivors hear the exit; the destroyed side hears nothing.
    scene.Destroy(&a->gameObject());
    Step();
    EXPECT_EQ(*log, (Kinds{"Zone TriggerExit A", "B CollisionExit A"}));
    log->clear();
    scene.Destroy(zone);
    Step(2);
    // A is gone, so B is the only one left to hear that the zone vanished.
    EXPECT_EQ(*log, (Kinds{"B TriggerExit Zone"}));
    EXPECT_EQ(world.touchingPairCount(), 0);
}

// Destroys what it touches at once, and itself at the end of the frame.
struct Wrecker : Component {
    void OnTriggerEnter(Collider& other) override {
        // The other object is gone before this callback returns, so the world must not touch it
        // again while handing out the remaining events of the step.
        scene().DestroyImmediate(&other.gameObject());
        scene().Destroy(&gameObject());
    }
    void OnCollisionEnter(const Collision& c) override { scene().DestroyImmediate(c.gameObject); }
};

TEST_F(EventTest, CallbacksMayDestroyWhatTheyTouch) {
    StaticBox("Mine", {0, 0, 0}, {3, 3, 3}, true)->AddComponent<Wrecker>();
    Ground(-2)->AddComponent<Wrecker>();
    // A Ref turns false once its target is destroyed, where a plain pointer would dangle.
    std::vector<Ref<Rigidbody>> balls;
    for (int i = 0; i < 6; ++i) {
        // All six balls overlap Mine, whose bottom face is at y = -1.5, and neighbours 0.4 m apart
        // with radius 0.3 overlap each other. Destroying one ball therefore also hits pairs it
        // shares with other balls.
        Rigidbody* rb = Ball("B" + std::to_string(i), {i * 0.4f - 1, i < 3 ? 0.0f : -1.5f, 0}, 0.3f);
        rb->gameObject().AddComponent<Recorder>();
        balls.push_back(rb);
    }
    Step(30);
    for (const auto& b : balls) EXPECT_FALSE(b);
    EXPECT_EQ(scene.Find("Mine"), nullptr);
    EXPECT_EQ(world.touchingPairCount(), 0);
}

}  // namespace
}  // namespace physics_test
