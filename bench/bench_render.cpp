// Frame time of the 3D renderer: 300 meshes at 540x960 in a hidden window's OpenGL context
// (run under Xvfb: xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench/bench_render).
// Each iteration renders one frame and waits for the GPU (Mesa's software rasteriser here).
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldBend.h"
#include "support/OffscreenGl.h"

using namespace engine;

namespace {
constexpr int kW = 540, kH = 960, kMeshes = 300;

// One context for every benchmark of the program.
testsupport::OffscreenGl& Context() {
    static testsupport::OffscreenGl gl(kW, kH);
    return gl;
}

// A road with 300 low-poly shapes on both sides, lit, fogged, bent. With `shared`, the shapes
// use six meshes (instanced batches); without, each has its own mesh (one draw each).
void BuildScene(Scene& scene, bool shared) {
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 40;
    RenderSettings::fogEndDistance = 170;
    RenderSettings::ambientMode = AmbientMode::Trilight;
    auto* camGo = scene.CreateGameObject("Camera");
    camGo->transform().position({0, 8.5f, -12});
    camGo->transform().eulerAngles({20, 0, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane(250);
    cam->backgroundMaterial(Material::Gradient({0.3f, 0.65f, 0.96f, 1}, {0.84f, 0.93f, 1, 1}));
    auto* sun = scene.CreateGameObject("Sun");
    sun->transform().eulerAngles({50, 60, 0});
    sun->AddComponent<Light>()->shadows(LightShadows::Soft);
    auto* bend = scene.CreateGameObject("Bend")->AddComponent<WorldBend>();
    bend->bendPivotDistance(25);
    bend->verticalBendSize(-1.5f);

    auto ground = scene.CreateGameObject("Ground");
    ground->transform().position({0, 0, 100});
    ground
        ->AddComponent<MeshRenderer>(MeshBuilder::Plane(160, 300, 16, 60),
                                     Material::Create(ShaderKind::Lit, {0.49f, 0.83f, 0.36f, 1}))
        ->castShadows(false);
    auto road = scene.CreateGameObject("Road");
    road->transform().position({0, 0.02f, 100});
    road->AddComponent<MeshRenderer>(MeshBuilder::Plane(8, 300, 1, 60),
                                     Material::Create(ShaderKind::Lit, {0.34f, 0.36f, 0.48f, 1}))
        ->castShadows(false);

    auto make = [](int k) {
        switch (k % 6) {
            case 0:
                return MeshBuilder::RoundedBox({1.6f, 1.6f, 1.6f}, 0.3f, 2);
            case 1:
                return MeshBuilder::Icosphere(0.9f, 1);
            case 2:
                return MeshBuilder::Cone(0.9f, 2, 10, Shading::Flat);
            case 3:
                return MeshBuilder::Torus(0.8f, 0.3f, 16, 8, Shading::Flat);
            case 4:
                return MeshBuilder::Cylinder(0.7f, 1.8f, 10, Shading::Flat);
            default:
                return MeshBuilder::Sphere(0.9f, 14, 10);
        }
    };
    std::vector<std::shared_ptr<Mesh>> meshes;
    for (int k = 0; k < 6; ++k) meshes.push_back(make(k));
    const glm::vec4 palette[] = {{1, 0.37f, 0.36f, 1},    {1, 0.79f, 0.24f, 1}, {0.24f, 0.76f, 0.83f, 1},
                                 {0.61f, 0.36f, 0.9f, 1}, {1, 0.55f, 0.26f, 1}, {0, 0.77f, 0.55f, 1}};
    for (int i = 0; i < kMeshes; ++i) {
        const int row = i / 6, col = i % 6;
        const float x = (col < 3 ? -1.0f : 1.0f) * (6.0f + static_cast<float>(col % 3) * 4.0f);
        auto* go = scene.CreateGameObject("Shape");
        go->transform().position({x, 1, static_cast<float>(row) * 3.5f});
        go->transform().eulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        go->AddComponent<MeshRenderer>(shared ? meshes[static_cast<std::size_t>(i % 6)] : make(i),
                                       Material::Create(ShaderKind::Lit, palette[i % 6]));
    }
}

// range(0): quality level; range(1): 1 = shared meshes, 0 = one mesh per renderer.
void BM_RenderFrame300(benchmark::State& state) {
    testsupport::OffscreenGl& gl = Context();
    if (!gl.ready()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    Input::screenSize({kW, kH});
    Scene scene;
    BuildScene(scene, state.range(1) != 0);
    gl.target()->Bind();
    for (int i = 0; i < 3; ++i) Renderer::Render(scene, kW, kH);  // uploads, shader warm-up
    glFinish();
    for (auto _ : state) {
        Renderer::Render(scene, kW, kH);
        glFinish();
    }
    const RenderStats& s = Renderer::stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["msaa"] = s.msaaSamples;
    state.counters["shadowMap"] = s.shadowMapSize;
    state.SetLabel(QualitySettings::names()[static_cast<std::size_t>(QualitySettings::GetQualityLevel())]);
    QualitySettings::Reset();
    RenderSettings::Reset();
}
BENCHMARK(BM_RenderFrame300)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1}})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The frame plan alone (culling, sorting, shadow casters) for the same scene: the CPU cost
// the null backend pays headless.
void BM_PlanFrame300(benchmark::State& state) {
    QualitySettings::SetQualityLevel(3);
    Input::screenSize({kW, kH});
    Scene scene;
    BuildScene(scene, true);
    RenderQueue q;
    for (auto _ : state) {
        q.Build(scene, kW, kH);
        benchmark::DoNotOptimize(q.views().data());
    }
    QualitySettings::Reset();
    RenderSettings::Reset();
}
BENCHMARK(BM_PlanFrame300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
