/*
 * Checks that a running ragdoll scene no longer touches the heap. One scene is built and warmed
 * up, then three stretches of 200 rounds are counted: bare physics steps, whole frames, and frames
 * in which a kinematic ragdoll is carried by its root. The stretches share the scene, so each
 * starts from the state the one before left behind.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "support/CountingAllocator.h"

// Every heap allocation of this test program, C++ and Bullet's, is counted by the interposing
// allocator.
namespace {

// Counts the allocations of `body`.
template <class F>
long long Allocations(F body) {
    testsupport::AllocationCount count;
    body();
    return count.count();
}

}  // namespace

namespace physics_test {
namespace {

TEST(AllocationTest, ARagdollStepAllocatesNothingOnceRunning) {
    // Without a working counter, a result of zero would prove nothing.
    if (!engine::AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    scene.Build([](Scene& s) {
        GameObject* ground = s.CreateGameObject("Ground");
        ground->transform().position({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size({100, 1, 100});
        for (int i = 0; i < 40; ++i) {
            GameObject* box = s.CreateGameObject("Box");
            // Rows of eight, 3 m apart: i = 0 lands at (-12, 0.5, 4) and i = 39 at (9, 0.5, 16),
            // so the grid starts 4 m away from the doll in z.
            box->transform().position({(i % 8) * 3.0f - 12, 0.5f, (i / 8) * 3.0f + 4});
            box->AddComponent<BoxCollider>();
        }
    });
    RagdollParts doll = BuildRagdoll(scene, {0, 0.5f, 0});
    for (Rigidbody* rb : doll.bodies) rb->sleepThreshold(0);  // keep every body awake
    // Four seconds of warm-up keep first-time allocations, such as growing buffers, out of the
    // counts below.
    for (int i = 0; i < 200; ++i) scene.Frame(0.02f);

    EXPECT_EQ(Allocations([&] {
                  for (int i = 0; i < 200; ++i) world.FixedStep(0.02f);
              }),
              0)
        << "allocations in 200 physics steps";

    EXPECT_EQ(Allocations([&] {
                  for (int i = 0; i < 200; ++i) scene.Frame(0.02f);
              }),
              0)
        << "allocations in 200 frames";
    // The ground and the 40 boxes have colliders but no Rigidbody, so the doll's bodies are the
    // ones counted.
    EXPECT_EQ(world.bodyCount(), 11);

    // Kinematic and carried along far from the origin by its root, as while riding.
    for (Rigidbody* rb : doll.bodies) rb->isKinematic(true);
    Transform& root = *doll.bodies[0]->transform().parent();
    root.position({3000, 50, 2000});
    // The long jump gets a frame of its own, ahead of the counted ones.
    scene.Frame(0.02f);
    EXPECT_EQ(Allocations([&] {
                  for (int i = 0; i < 200; ++i) {
                      root.Translate({0.3f, 0, 0.5f}, Space::World);
                      root.Rotate({0, 1, 0});
                      scene.Frame(0.02f);
                  }
              }),
              0)
        << "allocations in 200 frames of a carried kinematic ragdoll";
    // Physics pose and transform must still agree within 1 cm some 3000 m out, where neighbouring
    // floats are about 0.25 mm apart.
    EXPECT_LT(glm::length(doll.bodies[2]->position() - doll.bodies[2]->transform().position()), 1e-2f);
}

}  // namespace
}  // namespace physics_test
