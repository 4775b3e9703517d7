#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "PhysicsFixture.h"

// Every heap allocation of this test program, C++ and Bullet's, is counted while armed. With
// ALLOC_TRAP set, the first counted one stops the program (run it under a debugger).
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* Counted(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        if (std::getenv("ALLOC_TRAP")) __builtin_trap();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* BulletAlloc(std::size_t n) {
    return Counted(n);
}
void BulletFree(void* p) {
    std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
    return Counted(n);
}
void* operator new[](std::size_t n) {
    return Counted(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace physics_test {
namespace {

TEST(AllocationTest, ARagdollStepAllocatesNothingOnceRunning) {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    scene.Build([](Scene& s) {
        GameObject* ground = s.CreateGameObject("Ground");
        ground->transform().position({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size({100, 1, 100});
        for (int i = 0; i < 40; ++i) {
            GameObject* box = s.CreateGameObject("Box");
            box->transform().position({(i % 8) * 3.0f - 12, 0.5f, (i / 8) * 3.0f + 4});
            box->AddComponent<BoxCollider>();
        }
    });
    RagdollParts doll = BuildRagdoll(scene, {0, 0.5f, 0});
    for (Rigidbody* rb : doll.bodies) rb->sleepThreshold(0);  // keep every body awake
    for (int i = 0; i < 200; ++i) scene.Frame(0.02f);

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 200; ++i) world.FixedStep(0.02f);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 200 physics steps";

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 200; ++i) scene.Frame(0.02f);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 200 frames";
    EXPECT_EQ(world.bodyCount(), 11);

    // Kinematic and carried along far from the origin by its root, as while riding.
    for (Rigidbody* rb : doll.bodies) rb->isKinematic(true);
    Transform& root = *doll.bodies[0]->transform().parent();
    root.position({3000, 50, 2000});
    scene.Frame(0.02f);
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 200; ++i) {
        root.Translate({0.3f, 0, 0.5f}, Space::World);
        root.Rotate({0, 1, 0});
        scene.Frame(0.02f);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0) << "allocations in 200 frames of a carried kinematic ragdoll";
    EXPECT_LT(glm::length(doll.bodies[2]->position() - doll.bodies[2]->transform().position()), 1e-2f);
}

}  // namespace
}  // namespace physics_test
