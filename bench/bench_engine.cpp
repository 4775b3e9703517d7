// Engine core timings: the cost of a frame over many updating objects, the cost of
// building and destroying object trees, and the heap allocations a steady frame makes.
//
//   build/<dir>/bench/bench_engine                 all benchmarks
//   build/<dir>/bench/bench_engine --benchmark_filter=Frame
//
// The counter "allocs/frame" comes from the interposing allocation counter (malloc and new).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include "support/CountingAllocator.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// The cheapest useful update: move a little.
struct Spinner : engine::Component {
    float angle = 0;
    void Update() override {
        angle += engine::Time::deltaTime;
        if (angle > 6.2831853f) angle -= 6.2831853f;
    }
};

// An object that also keeps the scheduler busy: a routine resumed every frame, another waiting
// in game time, a repeating delayed call, an event fired every fixed step.
struct Busy : engine::Component {
    int ticks = 0, pings = 0, heard = 0;
    engine::Event<int> changed;
    void Start() override {
        changed.AddListener([this](int v) { heard += v; });
        StartCoroutine(EveryFrame());
        StartCoroutine(EveryHalfSecond());
        InvokeRepeating(&Busy::Ping, 0.1f, 0.1f);
    }
    void FixedUpdate() override { changed.Invoke(1); }
    void Ping() { ++pings; }
    engine::Routine EveryFrame() {
        for (;;) {
            co_await engine::NextFrame();
            ++ticks;
        }
    }
    engine::Routine EveryHalfSecond() {
        for (;;) {
            co_await engine::WaitForSeconds(0.5f);
            ++ticks;
        }
    }
};

template <class C>
void Populate(engine::Scene& scene, int n) {
    scene.Build([n](engine::Scene& s) {
        for (int i = 0; i < n; ++i) s.CreateGameObject("Obj")->AddComponent<C>();
    });
}

// Runs frames in the benchmark loop and reports the allocations per frame after a warm-up.
void RunFrames(benchmark::State& state, engine::Scene& scene) {
    for (int i = 0; i < 120; ++i) scene.Frame(kFrame);  // every Start done, queues at their steady size
    const long long before = testsupport::CountedAllocations();
    for (auto _ : state) scene.Frame(kFrame);
    const long long allocs = testsupport::CountedAllocations() - before;
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(scene.objectCount());
}

void BM_Frame_Updates(benchmark::State& state) {
    engine::Scene scene;
    Populate<Spinner>(scene, static_cast<int>(state.range(0)));
    RunFrames(state, scene);
}
BENCHMARK(BM_Frame_Updates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Frame_RoutinesInvokesEvents(benchmark::State& state) {
    engine::Scene scene;
    Populate<Busy>(scene, static_cast<int>(state.range(0)));
    RunFrames(state, scene);
}
BENCHMARK(BM_Frame_RoutinesInvokesEvents)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A small tree like a spawned prop: a root with two children, three components.
template <class C>
engine::GameObject* BuildPropOf(engine::Scene& s) {
    engine::GameObject* root = s.CreateGameObject("Prop");
    root->AddComponent<C>();
    for (const char* name : {"Left", "Right"})
        s.CreateGameObject(name, &root->transform())->AddComponent<C>();
    return root;
}
engine::GameObject* BuildProp(engine::Scene& s) {
    return BuildPropOf<Spinner>(s);
}
// The same with a component that cannot be copied: its clones are never reused.
struct SpinnerNotCopyable : Spinner {
    std::unique_ptr<int> handle;
};

// Instantiate then Destroy `batch` props per frame in a scene that already holds `range(0)`
// objects; the time is per frame. With `range(2)` 1 the destroyed clones are reused; with 0
// the prop holds a component that cannot be copied, so each clone is built by its recipe:
// the anchor for the reuse, in the same run.
void BM_InstantiateDestroyChurn(benchmark::State& state) {
    engine::Scene scene;
    Populate<Spinner>(scene, static_cast<int>(state.range(0)));
    const int batch = static_cast<int>(state.range(1));
    const bool reuse = state.range(2) != 0;
    const engine::Template prop{"Prop", reuse ? &BuildProp : &BuildPropOf<SpinnerNotCopyable>};
    std::vector<engine::GameObject*> live;
    live.reserve(static_cast<std::size_t>(batch));
    auto frame = [&] {
        for (int i = 0; i < batch; ++i)
            live.push_back(scene.Instantiate(prop, {static_cast<float>(i), 0, 0}, glm::quat(1, 0, 0, 0)));
        for (auto* go : live) scene.Destroy(go);
        live.clear();
        scene.Frame(kFrame);
    };
    for (int i = 0; i < 10; ++i) frame();  // warm: the pool and the scene's lists at size
    const long long before = testsupport::CountedAllocations();
    for (auto _ : state) frame();
    const long long allocs = testsupport::CountedAllocations() - before;
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["allocs/clone"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations() * batch);
    state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_InstantiateDestroyChurn)
    ->ArgNames({"objects", "batch", "reuse"})
    ->Args({1000, 10, 1})
    ->Args({1000, 10, 0})
    ->Args({1000, 100, 1})
    ->Args({1000, 100, 0})
    ->Args({10000, 10, 1})
    ->Unit(benchmark::kMicrosecond);

// Props that live a while: each frame spawns `batch`, and those from 60 frames ago go.
void BM_SpawnAndExpire(benchmark::State& state) {
    engine::Scene scene;
    Populate<Spinner>(scene, 1000);
    const int batch = static_cast<int>(state.range(0));
    const engine::Template prop{"Prop", &BuildProp};
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            scene.Destroy(scene.Instantiate(prop, {0, 0, 0}, glm::quat(1, 0, 0, 0)), 1.0f);
        scene.Frame(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["objects"] = static_cast<double>(scene.objectCount());
}
BENCHMARK(BM_SpawnAndExpire)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

// Building a whole scene in one build scope: `range(0)` objects with two components each,
// half of them children; the time includes the Awake pass and tearing the scene down.
void BM_BuildScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::Scene scene;
        scene.Build([n](engine::Scene& s) {
            engine::GameObject* parent = nullptr;
            for (int i = 0; i < n; ++i) {
                engine::GameObject* go = s.CreateGameObject("Obj", (i % 2) ? &parent->transform() : nullptr);
                go->AddComponent<Spinner>();
                go->AddComponent<Spinner>();
                if (i % 2 == 0) parent = go;
            }
        });
        benchmark::DoNotOptimize(scene.objectCount());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
