// The merge workshop per frame: the board's own work while a part is dragged (pointer ray,
// plane cast, the part following the finger, the cell under it lit), the whole headless frame
// of the game while dragging, and the software-rendered frame at 540 x 960 with the workshop
// open (OpenGL through Mesa under Xvfb, each draw waited for by a one-pixel read-back).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench/bench_merge
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "merge/InventoryController.h"
#include "merge/InventorySlot.h"
#include "platform/core/FakeClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/CanvasRenderer.h"
#include "profile/Stats.h"
#include "ui/UIProc.h"
#include "ui/Window.h"
#include "ui/WndMainMenu.h"

namespace {

constexpr int kW = 540, kH = 960;
constexpr float kFrame = 1 / 60.0f;

// The game with the workshop open over a half-full board.
struct Workshop {
    engine::MemoryPreferenceStore prefs;
    engine::RemoteSettings remote;
    engine::FakeClock clock{engine::DateTime(2026, 3, 10, 12, 0, 0), 5000};
    std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();

    explicit Workshop(bool open = true) {
        engine::Log::SetStderr(false);
        engine::PlayerPrefs::Install(&prefs);
        engine::RemoteSettings::Install(&remote);
        engine::Clock::Install(&clock);
        engine::Input::Reset();
        engine::Input::screenSize({kW, kH});
        engine::Random::InitState(3);
        engine::PlayerPrefs::SetInt("isTutorialPassed", 2);
        engine::PlayerPrefs::SetInt("desk_first_time", 1);
        engine::PlayerPrefs::SetString("inv", "0:0|1:1|2:2|0:3|1:0|2:1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1|-1:-1");
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(*scene, config);
        liftoff::app::AddGameDrivers(*scene, false, 0);
        for (int i = 0; i < 60; ++i) Step();
        if (open) UIProc::Instance->m_mainMenu->onClickMergeShow();
        for (int i = 0; i < 40; ++i) Step();
    }
    ~Workshop() {
        scene.reset();
        Stats::ResetInstance();
        engine::Clock::Install(nullptr);
        engine::RemoteSettings::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
    }
    void Step() {
        engine::Input::Dispatch();
        scene->Frame(kFrame);
        clock.Advance(kFrame);
    }
    glm::vec2 Cell(int i) const {
        const glm::vec3 p = engine::Camera::main()->WorldToScreenPoint(
            InventoryController::Instance->slots()[static_cast<std::size_t>(i)]->transform().position());
        return {p.x, kH - p.y};
    }
    // Presses on cell 0 and keeps the finger down; returns two points to move between.
    void Pick() {
        engine::Input::PushPointer(true, Cell(0));
        Step();
    }
};

// The board's own frame while dragging: the finger moves every frame between two cells.
void BM_DragFrame(benchmark::State& state) {
    Workshop w;
    w.Pick();
    InventoryController& board = *InventoryController::Instance;
    const glm::vec2 a = w.Cell(5), b = w.Cell(10);
    bool flip = false;
    for (auto _ : state) {
        engine::Input::PushPointer(true, flip ? a : b);
        flip = !flip;
        engine::Input::Dispatch();
        board.Hold();
        // What the frame hook runs while dragging: the plane cast above, then the follow and the
        // lit cell (a sphere cast).
        engine::RaycastHit hit;
        benchmark::DoNotOptimize(board.Raycast(hit));
        engine::Time::deltaTime = kFrame;
        board.Tap();  // a part is in the air: returns at once
    }
    if (!board.DraggedItem()) state.SkipWithError("no part is being dragged");
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMicrosecond);

// The whole headless frame of the game while a part is dragged.
void BM_DragSceneFrame(benchmark::State& state) {
    Workshop w;
    w.Pick();
    const glm::vec2 a = w.Cell(5), b = w.Cell(10);
    bool flip = false;
    for (auto _ : state) {
        engine::Input::PushPointer(true, flip ? a : b);
        flip = !flip;
        w.Step();
    }
    if (!InventoryController::Instance->DraggedItem()) state.SkipWithError("no part is being dragged");
}
BENCHMARK(BM_DragSceneFrame)->Unit(benchmark::kMicrosecond);

// The workshop open, drawn: scene step, the 3D pass and the UI, at 540 x 960; with the argument
// 0 the same main menu without the workshop, for comparison.
void BM_WorkshopOpenDraw(benchmark::State& state) {
    const bool open = state.range(0) != 0;
    std::string err;
    engine::GlWindow::Options o;
    o.visible = false;
    o.requireDisplay = false;
    o.width = 64;
    o.height = 64;
    engine::GlWindow::Failure f;
    std::unique_ptr<engine::GlWindow> window = engine::GlWindow::Open(o, err, f);
    if (!window || !engine::Renderer::UseOpenGL(&err)) {
        state.SkipWithError(("no OpenGL: " + err).c_str());
        return;
    }
    engine::Renderer::resolveDepth(true);
    auto target = engine::RenderTarget::Create(kW, kH, err);
    if (!target) {
        state.SkipWithError(err.c_str());
        return;
    }
    {
        Workshop w(open);
        if (open) w.Pick();  // a part in the air too
        std::vector<std::uint8_t> pixel;
        target->Bind();
        for (auto _ : state) {
            w.Step();
            engine::Renderer::Render(*w.scene, kW, kH);
            engine::CanvasRenderer::RenderAll(*w.scene, kW, kH);
            engine::Renderer::ReadPixels(0, 0, 1, 1, pixel);
        }
        state.counters["renderers"] = engine::Renderer::stats().visibleRenderers;
    }
    target.reset();
    engine::CanvasRenderer::ReleaseGL();
    engine::Renderer::UseNull();
}
BENCHMARK(BM_WorkshopOpenDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
