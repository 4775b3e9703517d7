/*
 * Casts rays and spheres into small scenes and checks which collider, body, distance and normal
 * come back. The fixture tests place objects first and then query the world directly, or through
 * the static helpers that act on the current scene. Where a part is moved after creation, a step
 * runs before the next query. The plane test at the end is pure geometry and needs no scene.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, SphereCastFiltersByLayerAndIgnoresTriggers) {
    GameObject* wall = StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
    wall->layer(3);
    StaticBox("Sensor", {0, 0, 5}, {4, 4, 1}, true);  // a trigger in the way
    struct Case {
        std::uint32_t mask;
        float maxDistance;
        bool hits;
    };
    // Masks hold one bit per layer, so 1u << 3 selects the wall and 1u << 4 leaves it out. The
    // last case misses by distance: the sphere's centre must travel 9 to touch the wall, but may
    // travel only 8. A hit on the trigger would show up as a distance near 4.
    const Case cases[] = {{~0u, 100, true}, {1u << 3, 100, true}, {1u << 4, 100, false}, {~0u, 8, false}};
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = world.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, c.maxDistance, c.mask);
        EXPECT_EQ(got, c.hits) << "mask " << c.mask << " max " << c.maxDistance;
        if (!got) continue;
        EXPECT_EQ(hit.collider, wall->GetComponent<Collider>());
        EXPECT_NEAR(hit.distance, 9.0f, 0.05f);  // wall face at 9.5, minus the radius
        EXPECT_NEAR(hit.point.z, 9.5f, 0.05f);
        EXPECT_LT(hit.normal.z, -0.99f);
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
}

TEST_F(QueryTest, RaycastNamesThePartOfACompoundBody) {
    GameObject* body = Object("Body", {0, 0, 0});
    GameObject* left = Object("Left", {-2, 0, 0}, &body->transform());
    GameObject* right = Object("Right", {2, 0, 0}, &body->transform());
    left->AddComponent<BoxCollider>();
    right->AddComponent<SphereCollider>();
    auto* rb = body->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not carry the body and its parts away during the steps below.
    rb->isKinematic(true);
    for (GameObject* side : {left, right}) {
        RaycastHit hit;
        const glm::vec3 from = side->transform().position() + glm::vec3(0, 10, 0);
        ASSERT_TRUE(world.Raycast(from, {0, -1, 0}, hit, 20)) << side->name();
        EXPECT_EQ(hit.collider, side->GetComponent<Collider>());
        EXPECT_EQ(hit.rigidbody, rb);
        EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
        EXPECT_GT(hit.normal.y, 0.99f);
    }
    RaycastHit miss;
    EXPECT_FALSE(world.Raycast({0, 10, 0}, {0, -1, 0}, miss, 20));  // between the parts

    // A part moved within its body (as an animated limb would be) is found where it went.
    for (int i = 1; i <= 3; ++i) {
        right->transform().localPosition({2, 0, static_cast<float>(i)});
        Step();
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast({2, 10, static_cast<float>(i)}, {0, -1, 0}, hit, 20)) << i;
        EXPECT_EQ(hit.collider, right->GetComponent<Collider>());
        // The previous place must be empty too. With i = 1 the sphere covers z 0.5 to 1.5, and the
        // ray at z = 0 passes beside it.
        EXPECT_FALSE(world.Raycast({2, 10, i - 1.0f}, {0, -1, 0}, miss, 20)) << i;
    }
}

TEST_F(QueryTest, StaticHelpersUseTheCurrentScene) {
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_TRUE(Physics::SphereCast({0, 5, 0}, 1, {0, -1, 0}, hit, 10));
    // The distance is how far the centre travels: a sphere of radius 1 starting at height 5
    // touches the floor's top at 0 when its centre is at 1.
    EXPECT_NEAR(hit.distance, 4, 1e-2f);
    Physics::IgnoreLayerCollision(1, 2);
    // Asked with the layers swapped, because the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 1));
}

TEST(PlaneTest, RaycastReportsTheDistanceOrWhyNot) {
    struct Case {
        glm::vec3 origin, direction;
        bool hits;
        float enter;
    };
    const Plane ground({0, 1, 0}, {0, 2, 0});
    const Case cases[] = {
        {{0, 5, 0}, {0, -1, 0}, true, 3},                                 // straight down
        {{1, 5, 0}, glm::normalize(glm::vec3(1, -1, 0)), true, 4.2426f},  // slanted
        {{0, 5, 0}, {1, 0, 0}, false, 0},                                 // parallel
        {{0, 5, 0}, {0, 1, 0}, false, -3},                                // plane behind
    };
    for (const Case& c : cases) {
        // The value 99 shows that enter is written on a miss as well: 0 when parallel, and the
        // negative distance when the plane lies behind. The slanted ray drops 3 at 0.7071 per unit
        // of length, hence 3 / 0.7071 = 4.2426.
        float enter = 99;
        EXPECT_EQ(ground.Raycast(Ray{c.origin, c.direction}, enter), c.hits);
        EXPECT_NEAR(enter, c.enter, 1e-3f);
    }
}

}  // namespace
}  // namespace physics_test
