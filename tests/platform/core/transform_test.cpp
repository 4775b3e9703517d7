// Poses, hierarchy, paths and the rotation conventions.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/core/Scene.h"

using engine::GameObject;
using engine::Scene;
using engine::Transform;

namespace {
constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b, float tol = kTol) {
    // Compares each component by itself, not the distance between the points. A NaN component
    // fails, since comparisons with NaN are false.
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec3(tol)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b);
}
// Same rotation (q and -q are the same rotation).
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tol = 1e-4f) {
    // The dot product of two unit quaternions is the cosine of half the angle between them. The
    // default tolerance therefore passes angles up to about 1.6 degrees (2 * acos(0.9999));
    // AngleDeg serves where a tighter bound is needed.
    const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1 - tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << glm::to_string(a) << " vs " << glm::to_string(b) << " dot " << d;
}
glm::quat Euler(float x, float y, float z) {
    return Transform::Euler({x, y, z});
}
// The angle of the rotation that takes b to a, in degrees; well conditioned near zero.
float AngleDeg(const glm::quat& a, const glm::quat& b) {
    // With unit quaternions the conjugate is the inverse, so d is what is left after undoing b.
    // Its vector part has length sin(half angle) and its w is cos(half angle); atan2 of the two
    // stays accurate for tiny angles, where acos of a value near 1 loses its digits. The abs on w
    // treats q and -q alike and keeps the result within 0 to 180.
    const glm::quat d = glm::normalize(a) * glm::conjugate(glm::normalize(b));
    return glm::degrees(2.0f * std::atan2(glm::length(glm::vec3(d.x, d.y, d.z)), std::abs(d.w)));
}
}  // namespace

TEST(Transform, WorldPoseComposesThroughTheParents) {
    Scene scene;
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* mid = scene.CreateGameObject("Mid", &root->transform());
    GameObject* leaf = scene.CreateGameObject("Leaf", &mid->transform());
    root->transform().localPosition({10, 0, 0});
    root->transform().localRotation(Euler(0, 90, 0));  // +z becomes +x
    root->transform().localScale({2, 2, 2});
    mid->transform().localPosition({0, 0, 1});
    leaf->transform().localPosition({0, 1, 0});

    // Mid's (0, 0, 1) is scaled by Root to (0, 0, 2), turned to (2, 0, 0) and moved by 10 to x =
    // 12. Leaf is (0, 1, 1) in Root's frame, which becomes (0, 2, 2), then (2, 2, 0), then (12, 2,
    // 0).
    EXPECT_TRUE(Near(mid->transform().position(), {12, 0, 0}));
    EXPECT_TRUE(Near(leaf->transform().position(), {12, 2, 0}));
    EXPECT_TRUE(Near(leaf->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(leaf->transform().lossyScale(), {2, 2, 2}));

    // Writing the world pose computes the local one.
    leaf->transform().position({10, 0, 4});
    // The steps run backwards: (10, 0, 4) less Root's position is (0, 0, 4), turned back it is
    // (-4, 0, 0), divided by the scale (-2, 0, 0), and less Mid's offset (-2, 0, -1).
    EXPECT_TRUE(Near(leaf->transform().localPosition(), {-2, 0, -1}));  // in Mid's frame
    // glm's quaternion constructor takes w first, so this is the identity. Mid has no turn of its
    // own, so Leaf's local rotation has to cancel Root's 90 degrees.
    leaf->transform().rotation(glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(SameRotation(leaf->transform().localRotation(), Euler(0, -90, 0)));

    // Points round-trip through a rotated, scaled parent.
    const glm::vec3 local(0.3f, -1.5f, 2.0f);
    const glm::vec3 world = mid->transform().TransformPoint(local);
    // In Root's frame the point is (0.3, -1.5, 3). Doubled it is (0.6, -3, 6), and the turn sends
    // z to x and x to -z, giving (6, -3, -0.6) before Root's position is added.
    EXPECT_TRUE(Near(world, glm::vec3(10, 0, 0) + glm::vec3(2 * 2.0f + 2, 2 * -1.5f, -2 * 0.3f)));
    EXPECT_TRUE(Near(mid->transform().InverseTransformPoint(world), local));
    // A direction is only turned, while a vector is turned and scaled; neither takes on the
    // position.
    EXPECT_TRUE(Near(mid->transform().TransformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(mid->transform().TransformVector({0, 0, 1}), {2, 0, 0}));
}

TEST(Transform, SetParentKeepsWorldOrLocalPose) {
    struct Case {
        const char* name;
        bool worldStays;
        glm::vec3 worldPos, localPos, worldScale;
    };
    // World stays: (1, 2, 3) less P's position is (-4, 2, 2), turned back 180 degrees (4, 2, -2),
    // divided by 0.5 (8, 4, -4). Local stays: (1, 2, 3) is halved, its x and z change sign, and
    // P's position is added, giving (4.5, 1, -0.5).
    const Case cases[] = {
        {"world stays",
         true,
         {1, 2, 3},
         {8, 4, -4},
         {1, 1, 1}},  // P: at (5,0,1), turned 180 about y, scale 0.5
        {"local stays", false, {1 * -0.5f + 5, 2 * 0.5f, 3 * -0.5f + 1}, {1, 2, 3}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        GameObject* p = scene.CreateGameObject("P");
        p->transform().localPosition({5, 0, 1});
        p->transform().localRotation(Euler(0, 180, 0));
        p->transform().localScale(glm::vec3(0.5f));
        GameObject* o = scene.CreateGameObject("O");
        o->transform().localPosition({1, 2, 3});
        o->transform().localRotation(Euler(10, 20, 30));
        // Read while O is still a root, as the reference for the case that keeps the world pose.
        const glm::quat worldRot = o->transform().rotation();
        o->transform().SetParent(&p->transform(), c.worldStays);
        EXPECT_EQ(o->transform().parent(), &p->transform());
        EXPECT_TRUE(Near(o->transform().position(), c.worldPos));
        EXPECT_TRUE(Near(o->transform().localPosition(), c.localPos));
        EXPECT_TRUE(Near(o->transform().lossyScale(), c.worldScale));
        // Only one of the two rotations survives the move: the world one when worldStays is set,
        // else the local one. The other changes by P's 180 degrees.
        const glm::quat kept = c.worldStays ? o->transform().rotation() : o->transform().localRotation();
        EXPECT_TRUE(SameRotation(kept, c.worldStays ? worldRot : Euler(10, 20, 30)));
        // O leaves the list of roots when it gets a parent, so P alone remains.
        EXPECT_EQ(scene.roots().size(), 1u);
    }
}

TEST(Transform, ChildrenKeepTheirOrderAndSiblingIndex) {
    Scene scene;
    GameObject* p = scene.CreateGameObject("P");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c", "d"}) kids.push_back(scene.CreateGameObject(n, &p->transform()));
    // Reads the children afresh on each call, so a single string shows both their order and their
    // number.
    auto order = [&] {
        std::string s;
        for (int i = 0; i < p->transform().childCount(); ++i)
            s += p->transform().GetChild(i)->gameObject().name();
        return s;
    };
    EXPECT_EQ(order(), "abcd");
    EXPECT_EQ(kids[2]->transform().GetSiblingIndex(), 2);
    // The index counts positions after the child is taken out: d leaves "abc" and goes in at 1,
    // giving "adbc".
    kids[3]->transform().SetSiblingIndex(1);
    EXPECT_EQ(order(), "adbc");
    kids[0]->transform().SetAsLastSibling();
    EXPECT_EQ(order(), "dbca");
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(order(), "cdba");
    // An index past the end is clamped, which makes b the last child.
    kids[1]->transform().SetSiblingIndex(99);
    EXPECT_EQ(order(), "cdab");
    // There are four children, so 4 is the first index out of range. Both ends answer null instead
    // of failing.
    EXPECT_EQ(p->transform().GetChild(4), nullptr);
    EXPECT_EQ(p->transform().GetChild(-1), nullptr);

    // Re-parenting appends; a cycle is refused.
    kids[0]->transform().SetParent(&kids[1]->transform());
    EXPECT_EQ(order(), "cdb");
    // b is already a's parent, so this would close a loop. The call leaves b under P, and the
    // checks below walk the untouched chain P, b, a.
    kids[1]->transform().SetParent(&kids[0]->transform());
    EXPECT_EQ(kids[1]->transform().parent(), &p->transform());
    // IsChildOf looks through the whole chain of parents: a is P's grandchild here.
    EXPECT_TRUE(kids[0]->transform().IsChildOf(p->transform()));
    EXPECT_FALSE(p->transform().IsChildOf(kids[0]->transform()));
    EXPECT_EQ(kids[0]->transform().root(), &p->transform());
    EXPECT_EQ(kids[0]->path(), "P/b/a");

    // Roots have a sibling index among the roots.
    GameObject* q = scene.CreateGameObject("Q");
    // P is the only other root, since a to d all hang below it; so Q, made last, is at 1.
    EXPECT_EQ(q->transform().GetSiblingIndex(), 1);
    q->transform().SetAsFirstSibling();
    EXPECT_EQ(&scene.roots()[0]->gameObject(), q);
}

TEST(Transform, FindFollowsRelativePathsIncludingInactive) {
    Scene scene;
    GameObject* root = scene.CreateGameObject("Root");
    GameObject* a = scene.CreateGameObject("A", &root->transform());
    GameObject* b = scene.CreateGameObject("B", &a->transform());
    GameObject* c = scene.CreateGameObject("C", &b->transform());
    // A is switched off with B and C below it, so each hit in the table passes through an inactive
    // object.
    a->SetActive(false);
    const Transform& r = root->transform();
    struct Case {
        const char* path;
        GameObject* expected;
    };
    // Each path starts at a direct child of Root and may skip no level: "B" and "A/C" name objects
    // that exist, but deeper than the path says. A path that runs on past the last match gives
    // null, not the deepest object reached.
    const Case cases[] = {{"A", a},       {"A/B", b},       {"A/B/C", c},
                          {"B", nullptr}, {"A/C", nullptr}, {"A/B/C/D", nullptr}};
    for (const Case& k : cases) {
        const Transform* t = r.Find(k.path);
        EXPECT_EQ(t ? &t->gameObject() : nullptr, k.expected) << k.path;
    }
    // FindDeep takes a bare name and looks below the direct children: C is three levels down.
    EXPECT_EQ(r.FindDeep("C"), &c->transform());
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
    struct Case {
        glm::vec3 euler, in, out;
    };
    // The first three cases fix the direction of each turn and the last three fix the order. With
    // Y before X, the (90, 90, 0) case would yaw forward to (1, 0, 0), and the pitch about x would
    // leave it there. With X before Z, the (90, 0, 90) case would end at (0, 1, 0).
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw turns forward to the right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll
        {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // X before Y: forward pitched down, yaw leaves it
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // Z before Y: right rolled up, yaw leaves it
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // Z before X: right rolled up, then pitched forward
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(Euler(c.euler.x, c.euler.y, c.euler.z) * c.in, c.out))
            << glm::to_string(c.euler) << " applied to " << glm::to_string(c.in);
    }
}

TEST(Transform, EulerAnglesRoundTrip) {
    const glm::vec3 angles[] = {
        {0, 0, 0},      {10, 20, 30}, {-10, -20, -30}, {45, 180, 0}, {80, 350, 170}, {89.9f, 30, 20},
        {-89.9f, 0, 5}, {90, 45, 0},  {-90, 10, 0},    {270, 0, 0},  {0, 720, 0},    {179, 181, 359},
    };
    for (const glm::vec3& e : angles) {
        const glm::quat q = Transform::Euler(e);
        const glm::vec3 back = Transform::ToEuler(q);
        // Rotations are compared, not angles, because different angles can name one rotation. At a
        // pitch of 90 only yaw minus roll counts, so (90, 45, 0) and (90, 0, 315) are the same.
        EXPECT_LT(AngleDeg(Transform::Euler(back), q), 0.01f)
            << glm::to_string(e) << " -> " << glm::to_string(back);
        for (int i = 0; i < 3; ++i) {
            // Whatever the input, negative or above a full turn, each angle comes back in [0,
            // 360).
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Near a pitch of +-90 degrees yaw and roll blur together, but the rotation itself must
    // survive the trip.
    float worst = 0;
    // The step of 0.25 is exact in binary, so the loop reaches -90, 0 and 90 themselves and not
    // just values near them. Only the worst error is kept, so a failure gives one message instead
    // of thousands.
    for (float x = -90; x <= 90; x += 0.25f)
        for (float y = 0; y < 360; y += 53)
            for (float z = 0; z < 360; z += 47) {
                const glm::quat q = Euler(x, y, z);
                worst = std::max(worst, AngleDeg(Transform::Euler(Transform::ToEuler(q)), q));
            }
    EXPECT_LT(worst, 0.05f);

    // Plain angles come back as written, wrapped to [0, 360).
    EXPECT_TRUE(Near(Transform::ToEuler(Euler(10, 20, 30)), {10, 20, 30}, 1e-3f));
    EXPECT_TRUE(Near(Transform::ToEuler(Euler(-10, -20, -30)), {350, 340, 330}, 1e-3f));

    Scene scene;
    GameObject* go = scene.CreateGameObject("O");
    go->transform().localEulerAngles({30, 60, 0});
    EXPECT_TRUE(Near(go->transform().localEulerAngles(), {30, 60, 0}, 1e-3f));
    // Rotate turns about the object's own axes, so the new turn is multiplied on the right. On the
    // left it would be a turn about world y and give Euler(30, 90, 0).
    go->transform().Rotate({0, 30, 0});
    EXPECT_TRUE(SameRotation(go->transform().rotation(), Euler(30, 60, 0) * Euler(0, 30, 0)));
}

TEST(Transform, LookRotationMapsForwardToTheDirection) {
    // The directions are mostly not unit length, and straight up and down are included because
    // they are parallel to the default up and leave no sideways axis to derive from it.
    const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1},      {-3, 0.5f, 2},
                              {0, 1, 0}, {0, -2, 0}, {0, 0.001f, -1}};
    for (const glm::vec3& d : dirs) {
        const glm::quat q = Transform::LookRotation(d);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), glm::normalize(d))) << glm::to_string(d);
        const glm::vec3 up = q * glm::vec3(0, 1, 0);
        EXPECT_NEAR(glm::dot(up, glm::normalize(d)), 0.0f, 1e-4f);
        // Looking straight up or down, the up vector lies level and its y is about 0, so it has no
        // side to check.
        if (std::abs(glm::normalize(d).y) < 0.99f) {
            EXPECT_GT(up.y, 0.0f) << "up stays on the side of world up";
        }
    }
    EXPECT_TRUE(SameRotation(Transform::LookRotation({0, 0, 1}), glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(SameRotation(Transform::LookRotation({1, 0, 0}), Euler(0, 90, 0)));
    // The second argument is the wished-for up. It is already at right angles to forward here, so
    // it must come out unchanged.
    EXPECT_TRUE(Near(Transform::LookRotation({0, 0, 1}, {1, 0, 0}) * glm::vec3(0, 1, 0), {1, 0, 0}));
    // A zero vector has no direction; the answer is the identity rather than NaNs.
    EXPECT_TRUE(SameRotation(Transform::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));

    Scene scene;
    GameObject* go = scene.CreateGameObject("O");
    go->transform().position({1, 0, 1});
    // LookAt takes a point, not a direction: from (1, 0, 1) the way to (1, 0, 5) is +z, and to
    // (-2, 0, 1) it is -x.
    go->transform().LookAt({1, 0, 5});
    EXPECT_TRUE(Near(go->transform().forward(), {0, 0, 1}));
    go->transform().LookAt({-2, 0, 1});
    EXPECT_TRUE(Near(go->transform().forward(), {-1, 0, 0}));
}

TEST(Transform, TranslateAndRotateAroundInTheirSpaces) {
    Scene scene;
    GameObject* go = scene.CreateGameObject("O");
    go->transform().rotation(Euler(0, 90, 0));
    // Without a space argument the move follows the object's own axes. It faces +x after the yaw,
    // so 2 along its z is 2 along world x.
    go->transform().Translate({0, 0, 2});
    EXPECT_TRUE(Near(go->transform().position(), {2, 0, 0}));
    go->transform().Translate({0, 0, 2}, engine::Space::World);
    EXPECT_TRUE(Near(go->transform().position(), {2, 0, 2}));
    // The object is at (2, 0, 0) from the pivot; 90 degrees about y turns that offset to (0, 0,
    // -2), which puts it at the origin. Its own rotation turns along, so forward goes from +x to
    // -z.
    go->transform().RotateAround({0, 0, 2}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(go->transform().position(), {0, 0, 0}));
    EXPECT_TRUE(Near(go->transform().forward(), {0, 0, -1}));
    const auto v = go->transform().version();
    go->transform().localScale({1, 2, 1});
    // The check asks only that the version differs, not by how much.
    EXPECT_NE(go->transform().version(), v) << "writes bump the version";
}

// World matrices and rotations are kept between reads: after every kind of change somewhere in
// the chain (an ancestor moved, turned or scaled, re-parentings, an unrelated move) a read
// must give exactly what composing the local poses again gives.
TEST(Transform, KeptWorldPosesFollowEveryChangeInTheChain) {
    Scene scene;
    GameObject* a = scene.CreateGameObject("A");
    GameObject* b = scene.CreateGameObject("B", &a->transform());
    GameObject* c = scene.CreateGameObject("C", &b->transform());
    GameObject* other = scene.CreateGameObject("Other");
    Transform& t = c->transform();
    // The poses composed again from the local ones, in the order the transform composes them.
    std::function<std::pair<glm::mat4, glm::quat>(const Transform&)> fresh = [&](const Transform& x) {
        if (!x.parent()) return std::make_pair(x.localMatrix(), x.localRotation());
        const auto [pm, pq] = fresh(*x.parent());
        return std::make_pair(pm * x.localMatrix(), glm::normalize(pq * x.localRotation()));
    };
    std::uint64_t stamp = t.chainStamp();
    // Each call compares the stamp with the one the previous call saved, so the steps depend on
    // their order and each change must sit between two calls.
    auto expectFresh = [&](const char* step, bool chainChanged = true) {
        SCOPED_TRACE(step);
        EXPECT_EQ(t.chainStamp() != stamp, chainChanged) << "the chain's stamp";
        stamp = t.chainStamp();
        (void)t.localToWorldMatrix();  // read twice: the second read is the kept one
        (void)t.rotation();
        const auto [m, q] = fresh(t);
        EXPECT_EQ(t.localToWorldMatrix(), m);
        const glm::mat4 parent = t.parent() ? fresh(*t.parent()).first : glm::mat4(1);
        // The position is expected to be the parent's matrix applied to the local position. Since
        // the comparison is exact, that way of computing it matters.
        EXPECT_EQ(t.position(), glm::vec3(parent * glm::vec4(t.localPosition(), 1)));
        EXPECT_EQ(t.rotation(), q);
    };
    a->transform().localPosition({1, 2, 3});
    b->transform().localRotation(Euler(0, 90, 0));
    t.localPosition({0, 0, 2});
    expectFresh("built");
    a->transform().localPosition({-4, 0, 1});
    expectFresh("grandparent moved");
    a->transform().localRotation(Euler(30, 0, 10));
    expectFresh("grandparent turned");
    b->transform().localScale({2, 1, 1});
    expectFresh("parent scaled");
    // Other is not above C yet, so the stamp must hold still. The next step puts it into the
    // chain.
    other->transform().localPosition({9, 9, 9});
    expectFresh("an unrelated object moved", false);
    // C itself is not written to here; its pose changes only because B now hangs under Other.
    b->transform().SetParent(&other->transform(), false);
    expectFresh("parent re-parented under another object");
    t.SetParent(&a->transform(), true);
    expectFresh("re-parented keeping the world pose");
    t.SetParent(&b->transform(), false);
    expectFresh("back under its parent, keeping the local pose");
    // B keeps its world pose, yet C's chain has lost a member and the stamp has to show it.
    b->transform().SetParent(nullptr, true);
    expectFresh("parent made a root");

    // One kind read at a time: the matrix and the rotation each follow the chain on their own.
    a->transform().localRotation(Euler(0, 45, 0));
    b->transform().SetParent(&a->transform(), false);
    // Only the rotation is read here. That must not mark the matrix as up to date as well, or the
    // matrix read after the next move could return an old value.
    EXPECT_EQ(t.rotation(), fresh(t).second);
    a->transform().localPosition({2, 2, 2});
    EXPECT_EQ(t.localToWorldMatrix(), fresh(t).first);
    a->transform().localRotation(Euler(10, 0, 0));
    // The matrix is read first this time, so a rotation wrongly taken as refreshed along with it
    // would show in the next check.
    EXPECT_EQ(t.localToWorldMatrix(), fresh(t).first);
    EXPECT_EQ(t.rotation(), fresh(t).second);

    // A parent destroyed and another made, perhaps where the first lay in memory.
    t.SetParent(nullptr, false);
    scene.DestroyImmediate(b);
    GameObject* b2 = scene.CreateGameObject("B2", &a->transform());
    b2->transform().localPosition({0, 5, 0});
    // If kept poses were matched by the parent's address alone, a new object in the old one's
    // place would pass for it and C would keep the old pose.
    t.SetParent(&b2->transform(), false);
    expectFresh("under a new parent");
}
