// Reused clones of a template in the simulation: a body at rest with its template's shape,
// and no contact or trigger of its previous life.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "support/CountingAllocator.h"

namespace physics_test {
namespace {

// A dynamic box with a recorder, and a trigger child around it.
Template CrateTemplate() {
    return {"Crate", [](Scene& s) {
                GameObject* root = s.CreateGameObject("Crate");
                root->AddComponent<BoxCollider>()->size({1, 1, 1});
                auto* rb = root->AddComponent<Rigidbody>();
                rb->mass(2);
                root->AddComponent<Recorder>();
                GameObject* zone = s.CreateGameObject("Zone", &root->transform());
                auto* z = zone->AddComponent<BoxCollider>();
                z->size({2, 2, 2});
                z->isTrigger(true);
                return root;
            }};
}

class PooledCloneTest : public PhysicsTest {
protected:
    Template crate = CrateTemplate();
    GameObject* Clone(const glm::vec3& at) { return scene.Instantiate(crate, at, glm::quat(1, 0, 0, 0)); }
    // Two clones destroyed once the prototype exists: both kept for reuse.
    void Warm() {
        GameObject* a = Clone({50, 5, 0});
        GameObject* b = Clone({60, 5, 0});
        Step();
        scene.Destroy(a);
        scene.Destroy(b);
        Step();
        ASSERT_EQ(scene.pool().parkedClones(), 2u);
    }
};

TEST_F(PooledCloneTest, AReusedBodyIsAtRestAwakeAndHasItsTemplatesShape) {
    Warm();
    Ground();
    GameObject* go = Clone({0, 3, 0});
    auto* rb = go->GetComponent<Rigidbody>();
    rb->velocity({4, 0, 0});
    rb->angularVelocity({0, 3, 0});
    go->GetComponent<BoxCollider>()->size({3, 0.2f, 3});
    rb->mass(20);
    rb->isKinematic(true);
    Step(10);
    scene.Destroy(go);
    Step();

    GameObject* again = Clone({0, 0.5f + 2, 0});
    ASSERT_EQ(again, go);
    auto* body = again->GetComponent<Rigidbody>();
    EXPECT_EQ(body->velocity(), glm::vec3(0));
    EXPECT_EQ(body->angularVelocity(), glm::vec3(0));
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->mass(), 2);
    EXPECT_EQ(again->GetComponent<BoxCollider>()->size(), glm::vec3(1));
    // It falls and comes to rest on the ground with the unit box: its centre half a metre up.
    Step(150);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NEAR(again->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(again->GetComponent<Recorder>()->Count("CollisionEnter"), 1);
}

TEST_F(PooledCloneTest, NoContactOrTriggerOfThePreviousLifeReachesIt) {
    Warm();
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<Recorder>();
    GameObject* go = Clone({0, 0.5f, 0});
    Step(5);
    ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);
    ASSERT_EQ(groundLog->Count("TriggerEnter"), 1) << "the clone's trigger zone overlaps the ground";
    scene.Destroy(go);
    Step();
    EXPECT_EQ(groundLog->Count("CollisionExit"), 1) << "the partner hears the end of the pair";
    EXPECT_EQ(groundLog->Count("TriggerExit"), 1);

    // Reused far above the ground: no event of the old pairs, on either side.
    GameObject* again = Clone({0, 30, 0});
    ASSERT_EQ(again, go);
    again->GetComponent<Rigidbody>()->isKinematic(true);
    Step(5);
    EXPECT_EQ(groundLog->events.size(), 4u);
    EXPECT_TRUE(again->GetComponent<Recorder>()->events.empty()) << "its recorder starts empty, and stays so";

    // Put on the ground again, it begins new pairs.
    again->GetComponent<Rigidbody>()->isKinematic(false);
    again->transform().position({0, 0.5f, 0});
    Step(5);
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 2);
    EXPECT_EQ(again->GetComponent<Recorder>()->Count("CollisionEnter"), 1);
}

TEST_F(PooledCloneTest, WarmCloneAndDestroyCyclesOfBodiesAllocateNothing) {
    if (!engine::AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    Ground();
    auto cycle = [&](int i) {
        GameObject* a = Clone({0, 0.5f, static_cast<float>(i % 5)});
        GameObject* b = Clone({3, 0.5f, static_cast<float>(i % 7)});
        Step(3);
        scene.Destroy(a);
        scene.Destroy(b);
        Step();
    };
    for (int i = 0; i < 20; ++i) cycle(i);
    testsupport::AllocationCount count;
    for (int i = 0; i < 100; ++i) cycle(i);
    EXPECT_EQ(count.count(), 0);
}

}  // namespace
}  // namespace physics_test
