// Physics step cost: a ragdoll of 11 capsule and box bodies with 10 joints over a ground plane
// and 40 static boxes, every body kept awake; and ten such ragdolls. Also counts the heap
// allocations made per step once running (expected: none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include "CountingAllocator.h"

namespace {

using namespace engine;

void BuildLevel(Scene& scene) {
    scene.Build([](Scene& s) {
        GameObject* ground = s.CreateGameObject("Ground");
        ground->transform().position({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size({200, 1, 200});
        for (int i = 0; i < 40; ++i) {
            GameObject* box = s.CreateGameObject("Box");
            box->transform().position({(i % 8) * 4.0f - 14, 0.5f, (i / 8) * 4.0f + 6});
            box->AddComponent<BoxCollider>();
        }
    });
}

// Parts: name index of the parent, centre above the feet, capsule or box, size.
Rigidbody* BuildRagdoll(Scene& scene, const glm::vec3& base) {
    struct Part {
        int parent;
        glm::vec3 pos;
        bool capsule;
        glm::vec3 size;  // box size, or (radius, height, axis)
    };
    const Part parts[] = {
        {-1, {0, 1.0f, 0}, false, {0.35f, 0.2f, 0.2f}}, {0, {0, 1.3f, 0}, false, {0.35f, 0.3f, 0.2f}},
        {1, {0, 1.65f, 0}, true, {0.12f, 0.3f, 1}},     {1, {-0.35f, 1.4f, 0}, true, {0.06f, 0.3f, 0}},
        {3, {-0.68f, 1.4f, 0}, true, {0.05f, 0.3f, 0}}, {1, {0.35f, 1.4f, 0}, true, {0.06f, 0.3f, 0}},
        {5, {0.68f, 1.4f, 0}, true, {0.05f, 0.3f, 0}},  {0, {-0.1f, 0.7f, 0}, true, {0.08f, 0.38f, 1}},
        {7, {-0.1f, 0.28f, 0}, true, {0.07f, 0.4f, 1}}, {0, {0.1f, 0.7f, 0}, true, {0.08f, 0.38f, 1}},
        {9, {0.1f, 0.28f, 0}, true, {0.07f, 0.4f, 1}},
    };
    std::vector<GameObject*> objs;
    std::vector<Rigidbody*> bodies;
    GameObject* root = scene.CreateGameObject("Ragdoll");
    for (const Part& p : parts) {
        Transform* parent = p.parent < 0 ? &root->transform() : &objs[p.parent]->transform();
        GameObject* go = scene.CreateGameObject("Part", parent);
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
        rb->sleepThreshold(0);  // every body stays awake
        if (p.parent >= 0) {
            auto* j = go->AddComponent<ConfigurableJoint>();
            j->anchor((parts[p.parent].pos - p.pos) * 0.5f);
            j->connectedBody(bodies[p.parent]);
            j->angularXMotion(ConfigurableJointMotion::Limited);
            j->angularYMotion(ConfigurableJointMotion::Limited);
            j->angularZMotion(ConfigurableJointMotion::Limited);
        }
        objs.push_back(go);
        bodies.push_back(rb);
    }
    return bodies.front();
}

void BM_RagdollStep(benchmark::State& state) {
    const int dolls = static_cast<int>(state.range(0));
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    BuildLevel(scene);
    std::vector<Rigidbody*> pelvises;
    for (int d = 0; d < dolls; ++d)
        pelvises.push_back(BuildRagdoll(scene, {(d % 5) * 3.0f - 6, 0.3f, (d / 5) * 3.0f}));
    for (int i = 0; i < 100; ++i) world.FixedStep(0.02f);

    long steps = 0, allocations = 0;
    for (auto _ : state) {
        // A kick now and then keeps the ragdolls tumbling instead of lying still.
        if (steps % 100 == 0)
            for (Rigidbody* p : pelvises) p->AddForce({0, 60, 20}, ForceMode::Impulse);
        const long long before = CountedAllocations();
        world.FixedStep(0.02f);
        allocations += CountedAllocations() - before;
        ++steps;
    }
    state.counters["bodies"] = world.bodyCount();
    state.counters["joints"] = world.jointCount();
    state.counters["allocs_per_step"] =
        steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
}
BENCHMARK(BM_RagdollStep)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
