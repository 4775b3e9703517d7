/*
 * Checks how a single Rigidbody moves: drag, spin, force modes, kinematic motion, frozen axes and
 * sleep. The drag tests repeat the integration by hand next to the engine and compare after each
 * step, so they pin down the order of operations and not just the end result. The other tests
 * change a setting or push a body, step the scene and compare with values worked out from the 0.02
 * s step. Bodies are mostly placed high up and metres apart, so that no contact disturbs the
 * numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class BodyTest : public PhysicsTest {};

// Must equal the frame time used by Step(), since the expected values are computed with it.
constexpr float kDt = 0.02f;

void ExpectVecNear(const glm::vec3& got, const glm::vec3& want, float tol, const char* what, int step) {
    // The tolerance grows with the size of the expected vector but never drops below tol: at 1000
    // m, a tol of 1e-4 allows 0.1 m.
    const float scale = std::max(1.0f, glm::length(want));
    EXPECT_NEAR(got.x, want.x, tol * scale) << what << " x at step " << step;
    EXPECT_NEAR(got.y, want.y, tol * scale) << what << " y at step " << step;
    EXPECT_NEAR(got.z, want.z, tol * scale) << what << " z at step " << step;
}

TEST_F(BodyTest, LinearDragFollowsTheClosedFormAfterGravity) {
    // The last case has drag * dt > 1: the factor clamps to zero every step.
    const float drags[] = {0.0f, 0.5f, 3.0f, 60.0f};
    const glm::vec3 v0(2, 5, -1);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
        Rigidbody* rb = Ball("b" + std::to_string(i), {i * 10.0f, 1000, 0});
        rb->drag(drags[i]);
        rb->velocity(v0);
        bodies.push_back(rb);
    }
    const glm::vec3 g = world.gravity();
    std::vector<glm::vec3> v(4, v0), p;
    for (auto* rb : bodies) p.push_back(rb->position());
    for (int step = 1; step <= 200; ++step) {
        Step();
        for (int i = 0; i < 4; ++i) {
            // The order matters: gravity is added first, drag scales the sum, and the position
            // then moves with the new velocity. With drag 0.5 the factor is 1 - 0.5 * 0.02 = 0.99,
            // so the first step takes y from 5 to (5 - 0.1962) * 0.99 = 4.756.
            v[i] = (v[i] + g * kDt) * std::max(0.0f, 1 - drags[i] * kDt);
            p[i] += v[i] * kDt;
            ExpectVecNear(bodies[i]->velocity(), v[i], 1e-5f, "velocity", step);
            ExpectVecNear(bodies[i]->position(), p[i], 1e-4f, "position", step);
        }
        // Stops at the first step that drifts, as the later ones would fail for the same reason.
        if (HasFailure()) return;
    }
    // Exact comparison is right here: a factor of zero leaves nothing to round.
    EXPECT_EQ(bodies[3]->velocity(), glm::vec3(0));
}

TEST_F(BodyTest, AngularDragFollowsTheClosedFormAndSpinIsCapped) {
    struct Case {
        float angularDrag;
        glm::vec3 w0;
    };
    const Case cases[] = {{0.05f, {0, 3, 0}}, {2.0f, {1, -2, 3}}, {100.0f, {4, 0, 0}}};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 3; ++i) {
        Rigidbody* rb = Ball("s" + std::to_string(i), {i * 10.0f, 50, 0});
        rb->useGravity(false);
        rb->angularDrag(cases[i].angularDrag);
        rb->angularVelocity(cases[i].w0);
        bodies.push_back(rb);
    }
    std::vector<glm::vec3> w;
    for (const auto& c : cases) w.push_back(c.w0);
    for (int step = 1; step <= 150; ++step) {
        Step();
        for (int i = 0; i < 3; ++i) {
            // The factors are 0.999 and 0.96; the third case gives 1 - 2 = -1, which is clamped so
            // that the spin stops instead of reversing.
            w[i] *= std::max(0.0f, 1 - cases[i].angularDrag * kDt);
            ExpectVecNear(bodies[i]->angularVelocity(), w[i], 1e-5f, "angular velocity", step);
        }
        if (HasFailure()) return;
    }

    Rigidbody* spinner = Ball("spinner", {0, 50, 50});
    spinner->useGravity(false);
    spinner->angularDrag(0);
    // Asks for 400 rad/s in one go. Drag is zero, so only the cap can bring the result down to 50.
    spinner->AddTorque({0, 0, 400}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(glm::length(spinner->angularVelocity()), 50.0f, 1e-3f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float immediate;  // velocity right after the call
        float afterStep;  // after one step (and unchanged by a second one)
    };
    // Mass 2, a push of 4 along x.
    const Case cases[] = {{ForceMode::Force, 0, 4.0f / 2 * kDt},
                          {ForceMode::Acceleration, 0, 4.0f * kDt},
                          {ForceMode::Impulse, 2, 2},
                          {ForceMode::VelocityChange, 4, 4}};
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 4; ++i) {
        Rigidbody* rb = Ball("f" + std::to_string(i), {i * 10.0f, 50, 0}, 0.5f, 2);
        rb->useGravity(false);
        bodies.push_back(rb);
    }
    Step();
    for (int i = 0; i < 4; ++i) {
        // Force and Acceleration wait for the next step, so the velocity still reads 0 here.
        // Impulse acts at once and divides by the mass, 4 / 2 = 2; VelocityChange ignores the mass
        // and gives 4.
        bodies[i]->AddForce({4, 0, 0}, cases[i].mode);
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].immediate, 1e-6f) << "case " << i;
    }
    // Now the waiting pushes act for 0.02 s: Force gives 4 / 2 * 0.02 = 0.04 and Acceleration 4 *
    // 0.02 = 0.08.
    Step();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].afterStep, 1e-6f) << "case " << i;
    // A second step must add nothing, because a push lasts for one step and has to be cleared
    // afterwards.
    Step();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].afterStep, 1e-6f) << "case " << i;
}

TEST_F(BodyTest, ForceAtAnOffsetPointAlsoTurnsTheBody) {
    Rigidbody* rb = Ball("ball", {0, 50, 0});
    rb->useGravity(false);
    Step();
    // The point may lie outside the ball's 0.5 m radius; what counts is its offset from the
    // centre.
    rb->AddForceAtPosition({0, 0, 10}, rb->position() + glm::vec3(1, 0, 0), ForceMode::Impulse);
    EXPECT_GT(rb->velocity().z, 0);
    EXPECT_LT(rb->angularVelocity().y, 0);  // (1,0,0) x (0,0,1) = (0,-1,0)
    EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-6f);
}

TEST_F(BodyTest, GravityAndKinematicCanBeSwitchedWhileRunning) {
    Rigidbody* rb = Ball("ball", {0, 100, 0});
    Step(10);
    // Ten steps are 0.2 s, so the speed is -1.962 m/s.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.2f, 1e-4f);

    rb->useGravity(false);
    const glm::vec3 v = rb->velocity();
    const float y = rb->position().y;
    Step(10);
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-5f);
    // Without gravity the ball coasts, about 0.39 m down in 0.2 s.
    EXPECT_NEAR(rb->position().y, y + v.y * 0.2f, 1e-3f);

    rb->isKinematic(true);
    const glm::vec3 held = rb->position();
    Step(10);
    EXPECT_EQ(rb->position(), held);
    rb->transform().position({3, 50, 0});  // kinematic bodies follow their transform
    Step();
    EXPECT_NEAR(glm::length(rb->position() - glm::vec3(3, 50, 0)), 0, 1e-5f);

    rb->isKinematic(false);
    rb->useGravity(true);
    Step(5);
    // Five steps from rest give about -0.98 m/s, so no speed from before the kinematic phase is
    // needed to pass.
    EXPECT_LT(rb->velocity().y, -0.9f);
    EXPECT_LT(rb->transform().position().y, 50);
}

TEST_F(BodyTest, KinematicMovePositionReachesTheTargetInOneStep) {
    Rigidbody* rb = Ball("mover", {0, 5, 0});
    rb->isKinematic(true);
    Step();
    rb->MovePosition({1, 5, 0});
    rb->MoveRotation(Transform::Euler({0, 90, 0}));
    Step();
    EXPECT_NEAR(glm::length(rb->transform().position() - glm::vec3(1, 5, 0)), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(rb->transform().rotation(), Transform::Euler({0, 90, 0}))), 1, 1e-5f);
}

TEST_F(BodyTest, AKinematicBodyMovedByItsTransformPushesDynamicOnes) {
    GameObject* paddle = StaticBox("Paddle", {-2, 0, 0}, {1, 2, 2});
    auto* kinematic = paddle->AddComponent<Rigidbody>();
    kinematic->isKinematic(true);
    Rigidbody* ball = Ball("Ball", {0, 0, 0});
    ball->useGravity(false);
    for (int i = 0; i < 40; ++i) {
        // The paddle's face starts at x = -1.5 and the ball's near side is at -0.5, so they meet
        // after about 20 of the 40 steps.
        paddle->transform().Translate({0.05f, 0, 0}, Space::World);  // 2.5 m/s
        Step();
    }
    EXPECT_NEAR(paddle->transform().position().x, 0, 1e-4f);  // not moved by the contact
    EXPECT_GT(ball->velocity().x, 2.0f);
    // The paddle ends centred at 0 with its face at 0.5, which leaves the ball's centre at 1.0 or
    // beyond.
    EXPECT_GT(ball->position().x, 1.0f);

    // A jump of many metres is a placement: whatever it lands on is not launched.
    Rigidbody* other = Ball("Other", {20, 0, 0});
    other->useGravity(false);
    Step();
    // The face lands at 19.7, 0.2 m inside the ball's near side at 19.5. Read as motion, 19.2 m in
    // one step would be 960 m/s.
    paddle->transform().position({19.2f, 0, 0});
    Step(5);
    // Not zero, since being pushed out of the overlap may still give the ball some speed.
    EXPECT_LT(glm::length(other->velocity()), 5.0f);
}

TEST_F(BodyTest, FreezesHoldTheirAxes) {
    Rigidbody* noFall = Ball("noFall", {0, 50, 0});
    noFall->constraints(RigidbodyConstraints::FreezePositionY);
    noFall->velocity({1, 0, 0});

    Rigidbody* onlyFall = Ball("onlyFall", {10, 50, 0});
    onlyFall->constraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);

    Rigidbody* noSpin = Ball("noSpin", {20, 50, 0});
    noSpin->useGravity(false);
    noSpin->constraints(RigidbodyConstraints::FreezeRotation);

    Rigidbody* spinZ = Ball("spinZ", {30, 50, 0});
    spinZ->useGravity(false);
    spinZ->angularDrag(0);
    spinZ->constraints(RigidbodyConstraints::FreezeRotationX);

    Step();
    // These pushes go along frozen axes on purpose; the constraints have to cancel them in the
    // steps that follow.
    onlyFall->velocity({2, 0, 2});
    noSpin->AddTorque({5, 5, 5}, ForceMode::VelocityChange);
    spinZ->AddTorque({5, 0, 5}, ForceMode::VelocityChange);
    Step(20);

    EXPECT_NEAR(noFall->position().y, 50, 1e-5f);
    // 21 steps at 1 m/s make 0.42 m, so freezing y must not hold back x.
    EXPECT_GT(noFall->position().x, 0.3f);
    EXPECT_NEAR(onlyFall->position().x, 10, 1e-5f);
    EXPECT_NEAR(onlyFall->position().z, 0, 1e-5f);
    // Free fall over the same 21 steps is about 0.9 m.
    EXPECT_LT(onlyFall->position().y, 49.5f);
    EXPECT_EQ(noSpin->angularVelocity(), glm::vec3(0));
    EXPECT_EQ(spinZ->angularVelocity().x, 0);
    EXPECT_NEAR(spinZ->angularVelocity().z, 5, 1e-4f);

    // Lifting the freeze while running must let the same torque through again. A ball has equal
    // inertia about all axes, so its z spin does not leak into x.
    spinZ->constraints(RigidbodyConstraints::None);
    spinZ->AddTorque({5, 0, 0}, ForceMode::VelocityChange);
    Step();
    EXPECT_NEAR(spinZ->angularVelocity().x, 5, 1e-4f);
}

TEST_F(BodyTest, ARestingBodyFallsAsleepAndAForceWakesIt) {
    Ground();
    // The centre is one radius above the ground, so the ball starts at rest on it.
    Rigidbody* rb = Ball("ball", {0, 0.5f, 0});
    Step(200);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 500, 0});
    // The call itself must wake the body, before any step has run.
    EXPECT_FALSE(rb->IsSleeping());
    Step();
    EXPECT_GT(rb->velocity().y, 1);
}

}  // namespace
}  // namespace physics_test
