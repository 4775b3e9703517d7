/*
 * Common ground for the physics tests: a scene with its physics world, builders that place boxes
 * and balls in it, and a component that logs the callbacks its object gets. A test builds its
 * objects, calls Step to run whole scene frames, then reads body state or the log. The fixture
 * owns the scene, and the builders return plain pointers to objects living in it, so a pointer is
 * of no use once its object is destroyed.
 */
#pragma once
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/Ragdoll.h"

namespace physics_test {

using namespace engine;

// Records every trigger and contact event its object receives.
struct Recorder : Component {
    struct Event {
        std::string kind;
        std::string other;
        int contacts = 0;
        glm::vec3 normal{0};
        glm::vec3 relativeVelocity{0};
        Collider* thisCollider = nullptr;
    };
    std::vector<Event> events;

    void OnTriggerEnter(Collider& o) override { events.push_back({"TriggerEnter", o.gameObject().name()}); }
    void OnTriggerExit(Collider& o) override { events.push_back({"TriggerExit", o.gameObject().name()}); }
    void OnCollisionEnter(const Collision& c) override { Add("CollisionEnter", c); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c); }

    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
    // Gives "kind:other" in order of arrival, so one comparison checks the order, the number and
    // the partners of the events, as in "TriggerEnter:Zone".
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.kind + ":" + e.other);
        return out;
    }

private:
    void Add(const char* kind, const Collision& c) {
        Event e{kind, c.gameObject->name(), c.contactCount};
        // An exit can arrive without contacts, so the count guards contacts[0]; the normal is then
        // zero and thisCollider null.
        e.normal = c.contactCount > 0 ? c.contacts[0].normal : glm::vec3(0);
        e.relativeVelocity = c.relativeVelocity;
        e.thisCollider = c.contactCount > 0 ? c.contacts[0].thisCollider : nullptr;
        events.push_back(e);
    }
};

// A scene with its physics world and builders for the usual bodies.
class PhysicsTest : public ::testing::Test {
protected:
    Scene scene;
    // Must stay below scene: members are initialised in order of declaration, and this one needs a
    // constructed scene.
    PhysicsWorld& world = PhysicsWorld::Of(scene);

    void Step(int n = 1) {
        // Each frame is 0.02 s, so Step(50) is one second.
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }

    GameObject* Object(const std::string& name, const glm::vec3& pos, Transform* parent = nullptr) {
        GameObject* go = scene.CreateGameObject(name, parent);
        // Set after parenting and in world space, so a child's pos is not relative to its parent.
        go->transform().position(pos);
        return go;
    }
    // A static box (no body).
    GameObject* StaticBox(const std::string& name, const glm::vec3& pos, const glm::vec3& size,
                          bool trigger = false) {
        GameObject* go = Object(name, pos);
        auto* c = go->AddComponent<BoxCollider>();
        c->size(size);
        c->isTrigger(trigger);
        return go;
    }
    // The box is 1 m thick and centred half a metre below top: Ground(-2) is centred at y = -2.5.
    GameObject* Ground(float top = 0) { return StaticBox("Ground", {0, top - 0.5f, 0}, {100, 1, 100}); }
    // A dynamic ball.
    Rigidbody* Ball(const std::string& name, const glm::vec3& pos, float radius = 0.5f, float mass = 1) {
        GameObject* go = Object(name, pos);
        go->AddComponent<SphereCollider>()->radius(radius);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass(mass);
        return rb;
    }
};

using testsupport::BuildRagdoll;
using testsupport::RagdollParts;

}  // namespace physics_test
