// The game's own frames drawn with OpenGL at the phone resolution 1080 x 1920 (Mesa's software
// rasteriser under Xvfb here), against the empty frame of the same context measured in the same
// iterations: the autoplay bot plays whole runs, every frame is stepped, drawn (3D, then the
// UI) and waited for, and its draw time is counted to its phase (menu, ride, flight, landing).
// Between game frames an empty frame (clear, gradient background, nothing else) is drawn in
// the same target, A B A B, so the ratio holds however busy the machine is.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench/bench_game_render
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameStats.h"
#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderStats.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/CanvasRenderer.h"
#include "profile/Stats.h"
#include "run/Game.h"
#include "run/GameManager.h"

#include "support/CountingAllocator.h"
#include "support/OffscreenGl.h"

namespace {
using liftoff::RunPhase;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The game on a settable clock and an in-memory profile, played by the autoplay bot.
class Game3D {
public:
    Game3D(int w, int h) : w_(w), h_(h) {
        engine::Log::SetStderr(false);
        engine::PlayerPrefs::Install(&prefs_);
        engine::RemoteSettings::Install(&remote_);
        engine::Clock::Install(&clock_);
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Input::screenSize({static_cast<float>(w), static_cast<float>(h)});
        engine::DeviceInfo::screenSize(w, h);
        engine::Random::InitState(5);
        Stats::IsTutorialPassed(2);
        scene_ = std::make_unique<engine::Scene>();
        engine::AudioSystem::Install(*scene_, true);
        liftoff::content::GameConfig config;
        config.headless = true;
        config.autoplay = true;
        liftoff::content::BuildGameScene(*scene_, config);
        liftoff::app::AddGameDrivers(*scene_, true, 0);
        Step();
        GameManager::Instance->m_isAutoPlay = true;
    }
    ~Game3D() {
        scene_->ApplicationQuit();
        scene_.reset();
        Stats::ResetInstance();
        engine::Clock::Install(nullptr);
        engine::RemoteSettings::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
    }
    void Step() {
        engine::Input::Dispatch();
        scene_->Frame(kFrame);
        clock_.Advance(kFrame);
    }
    void Draw() {
        engine::Renderer::Render(*scene_, w_, h_);
        engine::CanvasRenderer::RenderAll(*scene_, w_, h_);
    }
    engine::Scene& scene() { return *scene_; }

private:
    int w_, h_;
    engine::MemoryPreferenceStore prefs_;
    engine::RemoteSettings remote_;
    engine::SettableClock clock_{engine::DateTime(2026, 1, 1, 12, 0, 0), 1000};
    std::unique_ptr<engine::Scene> scene_;
};

// The anchor: a scene with only a camera that clears to a colour.
struct EmptyFrame {
    engine::Scene scene;
    EmptyFrame() {
        auto* cam = scene.CreateGameObject("Camera")->AddComponent<engine::Camera>();
        cam->clearFlags(engine::CameraClearFlags::SolidColor);
    }
};

void Finish() {
    std::uint8_t pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the frame
}

// Per phase: frames, the game's draw time, the part of it until the frame was issued, the empty
// frame's time, allocations, and (when the
// passes are timed) each pass's milliseconds: shadow map, opaque, background, blended, UI.
struct PhaseTotals {
    long long frames = 0, allocations = 0, triangles = 0, draws = 0, casters = 0;
    double draw = 0, empty = 0, submit = 0;
    std::array<double, 5> passes{};
};

// range(0), range(1): width and height; range(2): quality level. Each iteration is one whole
// run of the bot. With `timed`, the renderer waits for the GPU after each pass to time it (the
// frame is then slower as a whole; the ratios to the empty frame come from the untimed form).
void GameFrames(benchmark::State& state, bool timed) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    engine::QualitySettings::SetQualityLevel(static_cast<int>(state.range(2)));
    // The target of the given size on a small hidden window.
    testsupport::OffscreenGl gl(w, h, true, 64);
    if (!gl.target()) {
        state.SkipWithError(("no OpenGL: " + gl.error()).c_str());
        return;
    }
    gl.target()->Bind();
    EmptyFrame empty;
    std::array<PhaseTotals, 4> totals{};
    {
        Game3D game(w, h);
        for (int i = 0; i < 30; ++i) {  // uploads and shader warm-up
            game.Step();
            game.Draw();
            Finish();
        }
        int runs = 0;
        const auto id = Game::Instance->gameOverSettled.AddListener([&runs] { ++runs; });
        for (auto _ : state) {
            const int before = runs;
            for (int i = 0; i < 60 * 120 && runs == before; ++i) {
                game.Step();
                PhaseTotals& t = totals[static_cast<std::size_t>(liftoff::CurrentRunPhase())];
                auto t0 = Clock::now();
                engine::Renderer::Render(empty.scene, w, h);
                Finish();
                auto t1 = Clock::now();
                const long long a0 = testsupport::CountedAllocations();
                engine::Renderer::timePasses(timed);
                engine::Renderer::Render(game.scene(), w, h);
                engine::Renderer::timePasses(false);
                const auto t3d = Clock::now();
                engine::CanvasRenderer::RenderAll(game.scene(), w, h);
                const auto submitted = Clock::now();
                Finish();
                auto t2 = Clock::now();
                t.submit += Seconds(submitted - t1);
                t.allocations += testsupport::CountedAllocations() - a0;
                t.empty += Seconds(t1 - t0);
                t.draw += Seconds(t2 - t1);
                ++t.frames;
                const engine::RenderStats& s = engine::Renderer::stats();
                t.triangles += s.triangles;
                t.draws += s.drawCalls;
                t.casters += s.shadowCasters;
                if (timed) {
                    t.passes[0] += s.shadowMs;
                    t.passes[1] += s.opaqueMs;
                    t.passes[2] += s.backgroundMs;
                    t.passes[3] += s.blendedMs;
                    t.passes[4] += Seconds(t2 - t3d) * 1e3;
                }
            }
        }
        if (Game::Instance) Game::Instance->gameOverSettled.RemoveListener(id);
    }
    static const char* const kPassNames[] = {"shadow", "opaque", "sky", "blended", "ui"};
    for (auto p : {RunPhase::Menu, RunPhase::Ride, RunPhase::Flight, RunPhase::Landing}) {
        const PhaseTotals& t = totals[static_cast<std::size_t>(p)];
        if (!t.frames) continue;
        const std::string name = liftoff::RunPhaseName(p);
        const double n = static_cast<double>(t.frames);
        if (timed) {
            for (std::size_t k = 0; k < t.passes.size(); ++k)
                state.counters[name + "_" + kPassNames[k] + "_ms"] = t.passes[k] / n;
            continue;
        }
        state.counters[name + "_ms"] = t.draw / n * 1e3;
        state.counters[name + "_x_empty"] = t.draw / t.empty;
        state.counters[name + "_allocs"] = static_cast<double>(t.allocations) / n;
        // The main thread's part: planning, the UI and the driver's work until the frame is issued.
        state.counters[name + "_submit_ms"] = t.submit / n * 1e3;
        // What the 3D passes drew (both passes' triangles; the UI is not counted).
        state.counters[name + "_triangles"] = static_cast<double>(t.triangles) / n;
        state.counters[name + "_draws"] = static_cast<double>(t.draws) / n;
        state.counters[name + "_casters"] = static_cast<double>(t.casters) / n;
    }
    double emptyTotal = 0, n = 0;
    for (const PhaseTotals& t : totals) emptyTotal += t.empty, n += static_cast<double>(t.frames);
    state.counters["empty_ms"] = emptyTotal / std::max(1.0, n) * 1e3;
    const engine::RenderStats& s = engine::Renderer::stats();
    state.counters["shadowMap"] = s.shadowMapSize;
    state.counters["casters"] = s.shadowCasters;
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.SetLabel(engine::QualitySettings::names()[static_cast<std::size_t>(
        engine::QualitySettings::GetQualityLevel())]);
    engine::QualitySettings::Reset();
}

void BM_GameFrames(benchmark::State& state) {
    GameFrames(state, false);
}
// The default quality ("Medium") at both sizes, and the phone size without shadows ("Low").
BENCHMARK(BM_GameFrames)
    ->Args({1080, 1920, 2})
    ->Args({540, 960, 2})
    ->Args({1080, 1920, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Where the time of a frame goes: each pass waited for and timed.
void BM_GamePasses(benchmark::State& state) {
    GameFrames(state, true);
}
BENCHMARK(BM_GamePasses)
    ->Args({1080, 1920, 2})
    ->Args({540, 960, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
