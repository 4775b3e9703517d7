#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// A body with a collider on itself and one on a child, joined to a second body, both resting
// in a trigger on the ground.
struct Rig {
    GameObject* body;
    GameObject* part;
    GameObject* other;
    GameObject* zone;
};

Rig BuildRig(Scene& s, bool active = true) {
    GameObject* ground = s.CreateGameObject("Ground");
    ground->transform().position({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size({20, 1, 20});
    GameObject* zone = s.CreateGameObject("Zone");
    zone->transform().position({0, 1, 0});
    auto* zc = zone->AddComponent<BoxCollider>();
    zc->size({6, 2, 6});
    zc->isTrigger(true);
    zone->AddComponent<Recorder>();
    GameObject* body = s.CreateGameObject("Body");
    body->SetActive(active);
    body->transform().position({0, 0.5f, 0});
    body->AddComponent<BoxCollider>();
    body->AddComponent<Rigidbody>();
    body->AddComponent<Recorder>();
    GameObject* part = s.CreateGameObject("Part", &body->transform());
    part->transform().position({0, 1.5f, 0});
    part->AddComponent<SphereCollider>()->radius(0.4f);
    part->AddComponent<Recorder>();
    GameObject* other = s.CreateGameObject("Other");
    other->transform().position({2, 0.5f, 0});
    other->AddComponent<BoxCollider>();
    auto* rb = other->AddComponent<Rigidbody>();
    body->AddComponent<FixedJoint>()->connectedBody(rb);
    return {body, part, other, zone};
}

TEST(LifetimeTest, DestroyingInAnyOrderLeavesAWorkingWorld) {
    enum What {
        BodyObject,
        ChildPart,
        BodyComponent,
        ColliderOnBody,
        OtherBody,
        JointThenBody,
        Zone,
        NeverAwake
    };
    for (What what :
         {BodyObject, ChildPart, BodyComponent, ColliderOnBody, OtherBody, JointThenBody, Zone, NeverAwake}) {
        SCOPED_TRACE(static_cast<int>(what));
        Scene s;
        PhysicsWorld& w = PhysicsWorld::Of(s);
        Rig rig = BuildRig(s, what != NeverAwake);
        for (int i = 0; i < 5; ++i) s.Frame(0.02f);
        switch (what) {
            case BodyObject:
                s.Destroy(rig.body);
                break;
            case ChildPart:
                s.Destroy(rig.part);
                break;
            case BodyComponent:
                s.Destroy(rig.body->GetComponent<Rigidbody>());
                break;
            case ColliderOnBody:
                s.Destroy(rig.body->GetComponent<Collider>());
                break;
            case OtherBody:
                s.DestroyImmediate(rig.other);
                break;
            case JointThenBody:
                s.Destroy(rig.body->GetComponent<Joint>());
                s.Frame(0.02f);
                s.DestroyImmediate(rig.body);
                break;
            case Zone:
                s.DestroyImmediate(rig.zone);
                break;
            case NeverAwake:
                s.Destroy(rig.body);
                break;
        }
        for (int i = 0; i < 20; ++i) s.Frame(0.02f);
        // What is left still simulates and queries: a dropped ball lands.
        GameObject* ball = s.CreateGameObject("Ball");
        ball->transform().position({-5, 3, 0});
        ball->AddComponent<SphereCollider>();
        auto* rb = ball->AddComponent<Rigidbody>();
        for (int i = 0; i < 100; ++i) s.Frame(0.02f);
        EXPECT_NEAR(rb->position().y, 0.5f, 0.05f);
        RaycastHit hit;
        EXPECT_TRUE(w.Raycast({-5, 10, 0}, {0, -1, 0}, hit, 20));
        EXPECT_EQ(hit.rigidbody, rb);
    }
}

TEST(LifetimeTest, ABodyLossLeavesItsCollidersStaticWhereTheyAre) {
    Scene s;
    Rig rig = BuildRig(s);
    s.Destroy(rig.other);  // free the body from its joint
    s.Frame(0.02f);
    rig.body->transform().position({0, 5, 0});
    auto* rb = rig.body->GetComponent<Rigidbody>();
    s.Destroy(rb);
    s.Frame(0.02f);  // the body still takes this step
    const float y = rig.body->transform().position().y;
    EXPECT_NEAR(y, 5, 0.01f);
    for (int i = 0; i < 20; ++i) s.Frame(0.02f);
    EXPECT_EQ(rig.body->transform().position().y, y);
    EXPECT_EQ(rig.part->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Of(s).Raycast({0, 20, 0}, {0, -1, 0}, hit, 30));
    EXPECT_EQ(hit.collider, rig.part->GetComponent<Collider>());
}

TEST(LifetimeTest, DisabledCollidersLeaveAndReturn) {
    Scene s;
    GameObject* ground = s.CreateGameObject("Ground");
    ground->transform().position({0, -0.5f, 0});
    auto* floor = ground->AddComponent<BoxCollider>();
    floor->size({20, 1, 20});
    GameObject* ball = s.CreateGameObject("Ball");
    ball->transform().position({0, 0.5f, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    for (int i = 0; i < 10; ++i) s.Frame(0.02f);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    floor->enabled(false);
    for (int i = 0; i < 30; ++i) s.Frame(0.02f);
    EXPECT_LT(rb->position().y, 0);
    rb->isKinematic(true);
    ball->transform().position({0, 2, 0});
    rb->isKinematic(false);
    floor->enabled(true);
    for (int i = 0; i < 100; ++i) s.Frame(0.02f);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
}

// Forwards every contact and trigger event of its object to whatever listens now, the way a
// game's part controller reports to the current avatar.
struct Forwarder : Component {
    static inline std::vector<std::string>* sink = nullptr;
    std::string level;
    void Note(const char* kind, const GameObject& other) {
        if (sink) sink->push_back(level + " " + kind + " " + other.name());
    }
    void OnTriggerEnter(Collider& o) override { Note("TriggerEnter", o.gameObject()); }
    void OnCollisionEnter(const Collision& c) override { Note("CollisionEnter", *c.gameObject); }
};

// Replaces the level at the first trigger its object enters.
struct Replacer : Component {
    std::function<void()> onTouch;
    void OnTriggerEnter(Collider&) override {
        if (auto f = std::exchange(onTouch, nullptr)) f();
    }
};

GameObject* Ball(Scene& s, const std::string& name, const std::string& level, Transform* parent,
                 const glm::vec3& at) {
    GameObject* ball = s.CreateGameObject(name, parent);
    ball->transform().position(at);
    ball->AddComponent<SphereCollider>()->radius(0.5f);
    ball->AddComponent<Rigidbody>();
    ball->AddComponent<Forwarder>()->level = level;
    return ball;
}

// A level: a ground, a trigger strip over it, and a ball resting on the ground inside the
// strip, so both touch in the first step.
GameObject* BuildLevel(Scene& s, const std::string& name) {
    GameObject* root = s.CreateGameObject(name);
    GameObject* ground = s.CreateGameObject(name + "Ground", &root->transform());
    ground->transform().position({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size({20, 1, 20});
    ground->AddComponent<Forwarder>()->level = name;
    GameObject* strip = s.CreateGameObject(name + "Strip", &root->transform());
    strip->transform().position({0, 0.5f, 0});
    auto* sc = strip->AddComponent<BoxCollider>();
    sc->size({20, 0.4f, 20});
    sc->isTrigger(true);
    Ball(s, name + "Ball", name, &root->transform(), {0, 0.49f, 0});
    return root;
}
}  // namespace

// A level destroyed and rebuilt at the same place, before the frame's physics steps or from a
// trigger callback inside one: from the Destroy call on, no contact or trigger of the old level
// reaches anyone (its own receivers, or a live ball resting on its ground), and the old bodies
// no longer push the new ones.
TEST(LifetimeTest, NothingOfALevelMarkedForDestroyTouchesTheNextOne) {
    enum class When { BeforeTheSteps, InsideATriggerCallback };
    for (When when : {When::BeforeTheSteps, When::InsideATriggerCallback}) {
        SCOPED_TRACE(when == When::BeforeTheSteps ? "before the steps" : "inside a callback");
        std::vector<std::string> events;
        Forwarder::sink = &events;
        Scene s;
        PhysicsWorld& w = PhysicsWorld::Of(s);
        GameObject* old = BuildLevel(s, "old");
        Ball(s, "keeperBall", "keeper", nullptr, {5, 0.49f, 0});
        GameObject* fresh = nullptr;
        const auto replace = [&] {
            events.push_back("replaced");
            s.Destroy(old);
            fresh = BuildLevel(s, "new");
        };
        if (when == When::InsideATriggerCallback)
            old->transform().Find("oldBall")->gameObject().AddComponent<Replacer>()->onTouch = replace;
        else
            replace();
        for (int i = 0; i < 30; ++i) s.Frame(0.02f);
        Forwarder::sink = nullptr;

        ASSERT_NE(fresh, nullptr);
        const auto replaced = std::find(events.begin(), events.end(), "replaced");
        ASSERT_NE(replaced, events.end());
        for (auto e = replaced; e != events.end(); ++e) EXPECT_EQ(e->find("old"), std::string::npos) << *e;
        for (const char* e : {"new CollisionEnter newGround", "keeper CollisionEnter newGround"})
            EXPECT_NE(std::find(events.begin(), events.end(), e), events.end()) << e;
        // The new ball rests on its own ground where it was put, not pushed by the old one.
        const glm::vec3 p = fresh->transform().Find("newBall")->position();
        EXPECT_NEAR(p.x, 0, 1e-3);
        EXPECT_NEAR(p.y, 0.5f, 0.05f);
        EXPECT_EQ(w.bodyCount(), 2);
    }
}

}  // namespace physics_test
