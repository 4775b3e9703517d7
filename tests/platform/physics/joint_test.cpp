/*
 * Checks that joints hold, limit, release and break as set. Hang builds a box tied to the world,
 * which suits tests of a single joint; others connect two bodies or use the ragdoll. Each test
 * sets up the joint, steps the scene and looks at the pose and, where joints come or go, at the
 * world's joint count. A joint that is gone shows up as an empty Ref or as a body that starts to
 * fall.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class JointTest : public PhysicsTest {
protected:
    // A box body hanging from the world by a joint of type J at `anchor` (local).
    template <class J>
    J* Hang(const std::string& name, const glm::vec3& pos, float mass,
            const glm::vec3& anchor = glm::vec3(0)) {
        GameObject* go = Object(name, pos);
        go->AddComponent<BoxCollider>();
        go->AddComponent<Rigidbody>()->mass(mass);
        // The Rigidbody is added first, as the joint acts on the body of its own object. With no
        // connectedBody set, the other end is the world.
        auto* j = go->AddComponent<J>();
        j->anchor(anchor);
        return j;
    }
    static float AngleAboutX(const Transform& t) {
        // Turns the up vector and measures its angle in the y-z plane: 20 degrees about x takes
        // (0, 1, 0) to (0, cos 20, sin 20), and atan2 gives 20 back. The result lies within -180
        // to 180, so it does not count full turns.
        const glm::vec3 up = t.rotation() * glm::vec3(0, 1, 0);
        return glm::degrees(std::atan2(up.z, up.y));
    }
};

TEST_F(JointTest, BreakForceZeroBreaksAtTheNextStep) {
    FixedJoint* j = Hang<FixedJoint>("Held", {0, 10, 0}, 1);
    Step(5);
    // Becomes empty when the joint is removed; j itself must not be used after the break.
    Ref<Joint> ref(j);
    EXPECT_EQ(world.jointCount(), 1);
    EXPECT_NEAR(j->GetComponent<Rigidbody>()->position().y, 10, 1e-3f);
    // With a limit of zero, the box's own weight is already too much.
    j->breakForce(0);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.jointCount(), 0);
    Step(10);
    // Ten to eleven steps of free fall are about 0.2 m, enough to tell falling from hanging.
    EXPECT_LT(scene.Find("Held")->transform().position().y, 9.9f);
}

TEST_F(JointTest, BreakLimitsCompareWithTheLoad) {
    struct Case {
        float mass, breakForce, breakTorque;
        glm::vec3 anchor;
        bool breaks;
    };
    // An infinite limit never breaks, so each case tests either the force or the torque alone.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1, 100, inf, {0, 0, 0}, false},  // 9.8 N on a 100 N joint
        {20, 100, inf, {0, 0, 0}, true},  // 196 N
        {1, inf, 5, {0, 0, 0}, false},    // no torque when held at the centre of mass
        {1, inf, 5, {1, 0, 0}, true},     // held 1 m aside: 9.8 N m
        {1, inf, 20, {1, 0, 0}, false},
    };
    std::vector<Ref<Joint>> joints;
    for (int i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        auto* j = Hang<FixedJoint>("J" + std::to_string(i), {i * 5.0f, 10, 0}, c.mass, c.anchor);
        j->breakForce(c.breakForce);
        j->breakTorque(c.breakTorque);
        joints.push_back(j);
    }
    Step(20);
    // An empty Ref means the joint broke.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(!joints[i], cases[i].breaks) << "case " << i;
}

TEST_F(JointTest, AStrongFixedJointKeepsTheCreationPose) {
    Ground();
    GameObject* a = Object("A", {0, 3, 0});
    a->AddComponent<BoxCollider>();
    auto* ra = a->AddComponent<Rigidbody>();
    GameObject* b = Object("B", {1.2f, 3.4f, 0});
    b->transform().rotation(Transform::Euler({0, 30, 20}));
    b->AddComponent<SphereCollider>()->radius(0.4f);
    b->AddComponent<Rigidbody>()->mass(5);
    b->AddComponent<FixedJoint>()->connectedBody(ra);
    // B's pose as seen from A, taken before the first step, since this is the pose the joint has
    // to keep.
    const glm::mat4 relative =
        glm::inverse(a->transform().localToWorldMatrix()) * b->transform().localToWorldMatrix();
    ra->angularVelocity({0, 0, 3});

    Step(150);  // falls, tumbles, settles on the ground
    EXPECT_LT(a->transform().position().y, 2);
    const glm::mat4 now =
        glm::inverse(a->transform().localToWorldMatrix()) * b->transform().localToWorldMatrix();
    // glm matrices are indexed by column first. The bottom row is the same for every such pose, so
    // three rows are enough.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(now[c][r], relative[c][r], 0.02f) << c << "," << r;
}

TEST_F(JointTest, ConfigurableAxesSwitchBetweenLockedLimitedAndFree) {
    auto* j = Hang<ConfigurableJoint>("Head", {0, 10, 0}, 1);
    auto* rb = j->GetComponent<Rigidbody>();
    // Without gravity and angular drag, the torque from twist is the only thing that turns the
    // box.
    rb->useGravity(false);
    rb->angularDrag(0);
    j->angularXMotion(ConfigurableJointMotion::Locked);
    j->angularYMotion(ConfigurableJointMotion::Locked);
    j->angularZMotion(ConfigurableJointMotion::Locked);
    // Set while the axis is locked, so the limits must have no effect until the motion becomes
    // Limited.
    j->lowAngularXLimit(-20);
    j->highAngularXLimit(20);
    auto twist = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            // Repeated before each step, because a torque acts for one step only.
            rb->AddTorque({2, 0, 0});
            Step();
        }
    };
    twist(50);
    EXPECT_NEAR(AngleAboutX(rb->transform()), 0, 1);

    j->angularXMotion(ConfigurableJointMotion::Limited);
    twist(100);
    const float limited = AngleAboutX(rb->transform());
    // The torque keeps pressing against the stop at 20 degrees, so the angle should sit near it,
    // with some give either way.
    EXPECT_GT(std::abs(limited), 15);
    EXPECT_LT(std::abs(limited), 23);
    EXPECT_NEAR(glm::length(rb->position() - glm::vec3(0, 10, 0)), 0, 0.01f);  // linear stays locked

    j->angularXMotion(ConfigurableJointMotion::Free);
    twist(30);
    EXPECT_GT(std::abs(AngleAboutX(rb->transform())), 30);

    j->angularXMotion(ConfigurableJointMotion::Locked);
    twist(100);
    // Locking pulls the box back from beyond 30 degrees to its starting pose, against a torque
    // that is still applied.
    EXPECT_NEAR(AngleAboutX(rb->transform()), 0, 2);
}

TEST_F(JointTest, ARagdollHoldsItsTemplatePoseWhileFalling) {
    Ground();
    RagdollParts r = BuildRagdoll(scene, {0, 2, 0});
    for (Joint* j : r.joints)
        static_cast<ConfigurableJoint*>(j)->angularXMotion(ConfigurableJointMotion::Locked);
    for (Joint* j : r.joints)
        static_cast<ConfigurableJoint*>(j)->angularYMotion(ConfigurableJointMotion::Locked);
    for (Joint* j : r.joints)
        static_cast<ConfigurableJoint*>(j)->angularZMotion(ConfigurableJointMotion::Locked);
    // The offset between two bodies is unchanged in a rigid fall, so a sagging joint would show up
    // as a difference.
    const glm::vec3 head = r.bodies[2]->transform().position() - r.bodies[0]->transform().position();
    // Half a second of fall is about 1.3 m.
    Step(25);  // just before it reaches the ground
    EXPECT_EQ(world.jointCount(), 10);
    const glm::vec3 nowHead = r.bodies[2]->transform().position() - r.bodies[0]->transform().position();
    EXPECT_NEAR(glm::length(nowHead - head), 0, 0.01f);
    EXPECT_LT(r.bodies[0]->position().y, 2.0f);
}

TEST_F(JointTest, LosingTheConnectedBodyLeavesTheJointInert) {
    GameObject* a = Object("A", {0, 10, 0});
    a->AddComponent<BoxCollider>();
    auto* ra = a->AddComponent<Rigidbody>();
    // Kinematic, so A stays up and carries B through the joint.
    ra->isKinematic(true);
    auto* j = Hang<FixedJoint>("B", {0, 8, 0}, 1);
    j->connectedBody(ra);
    Step(5);
    EXPECT_EQ(world.jointCount(), 1);
    EXPECT_NEAR(scene.Find("B")->transform().position().y, 8, 1e-3f);
    // Takes the anchor away while the joint on B still refers to it.
    scene.Destroy(a);
    Step(10);
    EXPECT_EQ(world.jointCount(), 0);
    EXPECT_LT(scene.Find("B")->transform().position().y, 7.9f);  // falls instead of hanging from the world
}

}  // namespace
}  // namespace physics_test
