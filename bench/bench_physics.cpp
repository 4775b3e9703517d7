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

#include "support/CountingAllocator.h"
#include "support/Ragdoll.h"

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

void BM_RagdollStep(benchmark::State& state) {
    const int dolls = static_cast<int>(state.range(0));
    Scene scene;
    PhysicsWorld& world = PhysicsWorld::Of(scene);
    BuildLevel(scene);
    std::vector<Rigidbody*> pelvises;
    for (int d = 0; d < dolls; ++d) {
        const testsupport::RagdollParts doll =
            testsupport::BuildRagdoll(scene, {(d % 5) * 3.0f - 6, 0.3f, (d / 5) * 3.0f});
        for (Rigidbody* rb : doll.bodies) rb->sleepThreshold(0);  // every body stays awake
        pelvises.push_back(doll.bodies.front());
    }
    for (int i = 0; i < 100; ++i) world.FixedStep(0.02f);

    long steps = 0, allocations = 0;
    for (auto _ : state) {
        // A kick now and then keeps the ragdolls tumbling instead of lying still.
        if (steps % 100 == 0)
            for (Rigidbody* p : pelvises) p->AddForce({0, 60, 20}, ForceMode::Impulse);
        const long long before = testsupport::CountedAllocations();
        world.FixedStep(0.02f);
        allocations += testsupport::CountedAllocations() - before;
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
