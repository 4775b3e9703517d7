/*
 * Checks that the transform hierarchy and the physics simulation agree on poses and shapes. The
 * tests change transforms, parents or colliders, step the world so that the changes reach the
 * simulation, and then compare the pose held by the Rigidbody with the one held by its transform.
 * The determinism test at the end uses scenes of its own instead of the fixture's, and compares
 * complete runs byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"

namespace physics_test {
namespace {

class TransformTest : public PhysicsTest {};

float Distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPose) {
    GameObject* holder = Object("Holder", {5, 1, -2});
    holder->transform().rotation(Transform::Euler({0, 90, 30}));
    // A rotated and scaled parent makes the child's local pose differ from its world pose in every
    // part, so a local value kept by mistake would show.
    holder->transform().localScale({2, 2, 2});
    Rigidbody* rb = Ball("Ball", {1, 2, 3});
    // Without gravity nothing but the reparenting could move the ball, so any drift over the steps
    // is an error of the conversion.
    rb->useGravity(false);
    rb->transform().rotation(Transform::Euler({10, 0, 0}));
    Step();
    rb->transform().SetParent(&holder->transform());
    EXPECT_LT(Distance(rb->transform().position(), {1, 2, 3}), 1e-4f);
    Step(5);
    EXPECT_LT(Distance(rb->position(), {1, 2, 3}), 1e-4f);
    EXPECT_LT(Distance(rb->transform().position(), {1, 2, 3}), 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(rb->rotation(), Transform::Euler({10, 0, 0}))), 1, 1e-5f);
}

// Three bodies in one hierarchy, each with a different source for its pose: the parent falls, the
// dynamic child keeps its own simulated place although its parent moves, and the kinematic child
// is carried along by the parent's transform.
TEST_F(TransformTest, AChildBodyEndsAtItsOwnSimulatedPose) {
    Rigidbody* parent = Ball("Parent", {0, 10, 0});
    Rigidbody* child = Ball("Child", {5, 10, 0});
    child->transform().SetParent(&parent->transform());
    child->useGravity(false);  // floats while its parent falls
    GameObject* carried = Object("Carried", {-5, 10, 0}, &parent->transform());
    carried->AddComponent<BoxCollider>();
    auto* kinematic = carried->AddComponent<Rigidbody>();
    kinematic->isKinematic(true);  // follows its parent's transform
    Step(20);
    EXPECT_LT(parent->position().y, 9.5f);
    EXPECT_LT(Distance(child->transform().position(), {5, 10, 0}), 1e-4f);
    EXPECT_LT(Distance(child->position(), {5, 10, 0}), 1e-4f);
    // Written into the simulation before each step: one step behind its parent's last move.
    EXPECT_LT(Distance(kinematic->position(), carried->transform().position()), 0.1f);
    // Writes the transforms into the simulation without a step, which closes the gap of one step
    // allowed above.
    world.SyncTransforms();
    EXPECT_LT(Distance(kinematic->position(), carried->transform().position()), 1e-4f);
}

TEST_F(TransformTest, CollidersBelowABodyJoinItWithOffsetAndScale) {
    Ground();
    GameObject* body = Object("Body", {0, 5, 0});
    // The part's centre lies 1 below the body's and its scaled box reaches 1 further down. At rest
    // the part is therefore at height 1 and the body, which has no collider of its own, at 2.
    GameObject* part = Object("Part", {0, 4, 0}, &body->transform());
    part->transform().localScale({2, 2, 2});
    part->AddComponent<BoxCollider>();  // 2 x 2 x 2 in the world
    body->AddComponent<Rigidbody>();
    Step(150);
    EXPECT_NEAR(part->transform().position().y, 1.0f, 0.05f);
    EXPECT_NEAR(body->transform().position().y, 2.0f, 0.05f);
    EXPECT_NEAR(part->GetComponent<Collider>()->boundsExtents().x, 1.0f, 0.05f);

    // A static box moved under the body becomes part of it.
    GameObject* extra = StaticBox("Extra", {3, 1, 0}, {1, 1, 1});
    Step();
    extra->transform().SetParent(&body->transform());
    Rigidbody* rb = body->GetComponent<Rigidbody>();
    // The upward push tells the two outcomes apart: a box that stayed static would remain at
    // height 1, while one that joined the body rises with it.
    rb->velocity({0, 5, 0});
    Step(10);
    EXPECT_GT(extra->transform().position().y, 1.3f);
    EXPECT_EQ(extra->GetComponent<Collider>()->attachedRigidbody(), rb);
}

// Resting heights reveal the new shapes: the floor's top at 1 plus the radius 0.5 gives 1.5, and a
// radius of 1 then gives 2. The steps after each change let the ball be lifted and settle.
TEST_F(TransformTest, ShapeChangesTakeEffectAtTheNextStep) {
    auto* floor = Ground()->GetComponent<BoxCollider>();
    Rigidbody* ball = Ball("Ball", {0, 0.5f, 0});
    Step(20);
    floor->size({100, 3, 100});  // top now at 1
    Step(50);
    EXPECT_NEAR(ball->position().y, 1.5f, 0.02f);
    ball->GetComponent<SphereCollider>()->radius(1);
    Step(50);
    EXPECT_NEAR(ball->position().y, 2.0f, 0.02f);
}

TEST_F(TransformTest, MeshCollidersAreExactWhenStaticAndHullsOnBodies) {
    GameObject* floor = Object("Floor", {0, 0, 0});
    // There are only four vertices, so index 99 points at none. The two good triangles must still
    // form a floor that holds the ball.
    floor->AddComponent<MeshCollider>()->SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                 {0, 2, 1, 0, 3, 2, 0, 1, 99});  // the last triangle is bad
    Rigidbody* ball = Ball("Ball", {0, 2, 0});
    GameObject* cube = Object("Cube", {3, 2, 0});
    std::vector<glm::vec3> corners;
    // Each bit of i picks the sign of one axis, which gives the eight corners of a unit cube: i =
    // 5 is (0.5, -0.5, 0.5). No triangles are passed to SetMesh, so the points alone must be
    // enough for a collider on a body.
    for (int i = 0; i < 8; ++i)
        corners.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
    cube->AddComponent<MeshCollider>()->SetMesh(corners, {});
    cube->AddComponent<Rigidbody>();
    Step(150);
    EXPECT_NEAR(ball->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(cube->transform().position().y, 0.5f, 0.05f);
}

// Positions and rotations of every body, as raw bytes.
std::vector<float> Snapshot(const std::vector<Rigidbody*>& bodies) {
    std::vector<float> out;
    for (Rigidbody* rb : bodies) {
        const glm::vec3 p = rb->position();
        const glm::quat q = rb->rotation();
        // Seven floats per body, in the order of the list, so two snapshots compare only if their
        // bodies were listed in the same order.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

// Builds a scene from the seed, runs 1000 frames and returns the final poses. All random values
// come from one generator, so adding, removing or reordering a draw changes every value after it.
std::vector<float> SimulateScene(std::uint64_t seed) {
    Scene scene;
    Rng rng(seed);
    scene.Build([&](Scene& s) {
        GameObject* ground = s.CreateGameObject("Ground");
        ground->transform().position({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size({40, 1, 40});
        for (int i = 0; i < 10; ++i) {
            GameObject* box = s.CreateGameObject("Box");
            // Values in braces are evaluated from left to right, so x is drawn before z with every
            // compiler. Plain function arguments would not give that guarantee.
            box->transform().position({rng.Range(-8.0f, 8.0f), 0.5f, rng.Range(-8.0f, 8.0f)});
            box->AddComponent<BoxCollider>();
        }
    });
    RagdollParts doll = BuildRagdoll(scene, {0, 3, 0});
    std::vector<Rigidbody*> bodies = doll.bodies;
    for (int i = 0; i < 20; ++i) {
        GameObject* go = scene.CreateGameObject("Ball");
        go->transform().position({rng.Range(-3.0f, 3.0f), rng.Range(4.0f, 12.0f), rng.Range(-3.0f, 3.0f)});
        go->AddComponent<SphereCollider>()->radius(rng.Range(0.2f, 0.6f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->velocity({rng.Range(-2.0f, 2.0f), 0, rng.Range(-2.0f, 2.0f)});
        bodies.push_back(rb);
    }
    for (int i = 0; i < 1000; ++i) {
        // Pushes the first ragdoll body at frames 0, 50, 100 and so on up to 950, which makes 20
        // impulses and keeps contacts changing during the run.
        if (i % 50 == 0) doll.bodies[0]->AddForce({rng.Range(-500.0f, 500.0f), 800, 0}, ForceMode::Impulse);
        scene.Frame(0.02f);
    }
    return Snapshot(bodies);
}

TEST(DeterminismTest, TheSameSeedGivesTheSameRunBitForBit) {
    const std::vector<float> a = SimulateScene(42), b = SimulateScene(42), c = SimulateScene(43);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    // The number of bodies does not depend on the seed, so c is as long as a and the comparison
    // stays within both. The different result shows that the seed really reaches the simulation.
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace physics_test
