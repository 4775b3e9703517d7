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
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.kind + ":" + e.other);
        return out;
    }

private:
    void Add(const char* kind, const Collision& c) {
        Event e{kind, c.gameObject->name(), c.contactCount};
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
    PhysicsWorld& world = PhysicsWorld::Of(scene);

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }

    GameObject* Object(const std::string& name, const glm::vec3& pos, Transform* parent = nullptr) {
        GameObject* go = scene.CreateGameObject(name, parent);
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

// An 11-part ragdoll (capsules and boxes, 10 joints), standing with its feet at `base`.
struct RagdollParts {
    std::vector<Rigidbody*> bodies;
    std::vector<Joint*> joints;
};
inline RagdollParts BuildRagdoll(Scene& scene, const glm::vec3& base) {
    RagdollParts r;
    struct Part {
        const char* name;
        int parent;
        glm::vec3 pos;  // of the part's centre, above `base`
        bool capsule;
        glm::vec3 size;  // box size, or (radius, height, axis)
    };
    const Part parts[] = {
        {"Pelvis", -1, {0, 1.0f, 0}, false, {0.35f, 0.2f, 0.2f}},
        {"Spine", 0, {0, 1.3f, 0}, false, {0.35f, 0.3f, 0.2f}},
        {"Head", 1, {0, 1.65f, 0}, true, {0.12f, 0.3f, 1}},
        {"UpperArmL", 1, {-0.35f, 1.4f, 0}, true, {0.06f, 0.3f, 0}},
        {"LowerArmL", 3, {-0.68f, 1.4f, 0}, true, {0.05f, 0.3f, 0}},
        {"UpperArmR", 1, {0.35f, 1.4f, 0}, true, {0.06f, 0.3f, 0}},
        {"LowerArmR", 5, {0.68f, 1.4f, 0}, true, {0.05f, 0.3f, 0}},
        {"UpperLegL", 0, {-0.1f, 0.7f, 0}, true, {0.08f, 0.38f, 1}},
        {"LowerLegL", 7, {-0.1f, 0.28f, 0}, true, {0.07f, 0.4f, 1}},
        {"UpperLegR", 0, {0.1f, 0.7f, 0}, true, {0.08f, 0.38f, 1}},
        {"LowerLegR", 9, {0.1f, 0.28f, 0}, true, {0.07f, 0.4f, 1}},
    };
    GameObject* root = scene.CreateGameObject("Ragdoll");
    root->transform().position(base);
    std::vector<GameObject*> objs;
    for (const Part& p : parts) {
        Transform* parent = p.parent < 0 ? &root->transform() : &objs[p.parent]->transform();
        GameObject* go = scene.CreateGameObject(p.name, parent);
        go->transform().position(base + p.pos);
        if (p.capsule) {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius(p.size.x);
            c->height(p.size.y);
            c->direction(static_cast<int>(p.size.z));
        } else {
            go->AddComponent<BoxCollider>()->size(p.size);
        }
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass(p.parent < 0 ? 10.0f : 3.0f);
        rb->angularDrag(0.5f);
        r.bodies.push_back(rb);
        if (p.parent >= 0) {
            auto* j = go->AddComponent<ConfigurableJoint>();
            j->anchor((parts[p.parent].pos - p.pos) * 0.5f);  // between the two centres
            j->connectedBody(r.bodies[p.parent]);
            j->angularXMotion(ConfigurableJointMotion::Limited);
            j->angularYMotion(ConfigurableJointMotion::Limited);
            j->angularZMotion(ConfigurableJointMotion::Limited);
            r.joints.push_back(j);
        }
        objs.push_back(go);
    }
    return r;
}

}  // namespace physics_test
