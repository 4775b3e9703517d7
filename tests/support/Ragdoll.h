#pragma once
// The ragdoll of the physics tests and the physics benchmark: 11 capsule and box bodies joined
// by 10 limited joints, the shape and weight of the game's avatar.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"

namespace testsupport {

// An 11-part ragdoll (capsules and boxes, 10 joints), standing with its feet at `base`.
struct RagdollParts {
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::Joint*> joints;
};
inline RagdollParts BuildRagdoll(engine::Scene& scene, const glm::vec3& base) {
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
    engine::GameObject* root = scene.CreateGameObject("Ragdoll");
    root->transform().position(base);
    std::vector<engine::GameObject*> objs;
    for (const Part& p : parts) {
        engine::Transform* parent = p.parent < 0 ? &root->transform() : &objs[p.parent]->transform();
        engine::GameObject* go = scene.CreateGameObject(p.name, parent);
        go->transform().position(base + p.pos);
        if (p.capsule) {
            auto* c = go->AddComponent<engine::CapsuleCollider>();
            c->radius(p.size.x);
            c->height(p.size.y);
            c->direction(static_cast<int>(p.size.z));
        } else {
            go->AddComponent<engine::BoxCollider>()->size(p.size);
        }
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->mass(p.parent < 0 ? 10.0f : 3.0f);
        rb->angularDrag(0.5f);
        r.bodies.push_back(rb);
        if (p.parent >= 0) {
            auto* j = go->AddComponent<engine::ConfigurableJoint>();
            j->anchor((parts[p.parent].pos - p.pos) * 0.5f);  // between the two centres
            j->connectedBody(r.bodies[p.parent]);
            j->angularXMotion(engine::ConfigurableJointMotion::Limited);
            j->angularYMotion(engine::ConfigurableJointMotion::Limited);
            j->angularZMotion(engine::ConfigurableJointMotion::Limited);
            r.joints.push_back(j);
        }
        objs.push_back(go);
    }
    return r;
}

}  // namespace testsupport
