// The UI shell per frame at 540 x 960: the scene step of the main menu over the run display (the
// windows' components, effects and layout), and the same screen drawn with OpenGL (Mesa's
// software renderer under Xvfb), each draw waited for by a one-pixel read-back.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench/bench_shell
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/layouts/BuildUI.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/input/Input.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/CanvasRenderer.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "services/InstallServices.h"
#include "support/OffscreenGl.h"

namespace {

constexpr int kW = 540, kH = 960;

// The menu after start-up, consent answered, loading window gone.
struct Menu {
    engine::SettableClock clock;
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();

    Menu() {
        engine::Log::SetStderr(false);
        engine::Clock::Install(&clock);
        engine::Input::Reset();
        engine::Input::screenSize({kW, kH});
        engine::DeviceInfo::screenSize(kW, kH);
        liftoff::content::GameConfig config;
        config.headless = true;
        scene->Build([&](engine::Scene& s) {
            ServicesConfig services;
            services.headless = true;
            InstallServices(s, services);
            engine::GameObject* run = s.CreateGameObject("GameManager");
            run->AddComponent<Data>();
            run->AddComponent<GameManager>();
            run->AddComponent<Game>();
            liftoff::content::BuildUI(s, config);
        });
        for (int i = 0; i < 120; ++i) Step();
    }
    ~Menu() {
        scene.reset();
        engine::Clock::Install(nullptr);
    }
    void Step() {
        clock.Advance(1 / 60.0);
        engine::Input::Dispatch();
        scene->Frame(1 / 60.0f);
    }
};

void BM_MenuSceneStep(benchmark::State& state) {
    Menu menu;
    for (auto _ : state) menu.Step();
}
BENCHMARK(BM_MenuSceneStep)->Unit(benchmark::kMicrosecond);

void BM_MenuDraw(benchmark::State& state) {
    testsupport::OffscreenGl gl(kW, kH);
    if (!gl.ready()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    {
        Menu menu;
        std::vector<std::uint8_t> pixel;
        gl.target()->Bind();
        for (auto _ : state) {
            menu.Step();
            engine::Renderer::Render(*menu.scene, kW, kH);
            engine::CanvasRenderer::RenderAll(*menu.scene, kW, kH);
            engine::Renderer::ReadPixels(0, 0, 1, 1, pixel);
        }
        state.counters["draw_calls"] = engine::CanvasRenderer::lastStats().drawCalls;
        state.counters["ui_triangles"] = engine::CanvasRenderer::lastStats().triangles;
    }
}
BENCHMARK(BM_MenuDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
