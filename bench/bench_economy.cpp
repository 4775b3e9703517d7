// The economy screens over the whole game scene at 540 x 960: what opening the game-over, offline
// earnings and rate-us windows, and a full refresh of the main menu, add to the frame they open
// in (the open itself plus the scene step that follows, against a plain scene step), on the
// in-memory profile and on the real profile store on disk; and the frames of a chest's burst of
// 20 diamonds under physics, as a scene step alone and with the OpenGL draw (Mesa's software
// renderer under Xvfb; skipped without a display).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench/bench_economy
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/CanvasRenderer.h"
#include "profile/Stats.h"
#include "profile/WndOfflineMoney.h"
#include "run/GameManager.h"
#include "support/OffscreenGl.h"
#include "support/Reset.h"
#include "ui/UIProc.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndRateUS.h"
#include "world/ChestController.h"

namespace {

constexpr int kW = 540, kH = 960;
constexpr float kFrame = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The game after start-up, on the main menu, with its profile in memory or on disk.
class Game {
public:
    explicit Game(bool onDisk) {
        testsupport::ResetAll(11);
        engine::Log::SetStderr(false);
        engine::Log::ClearSinks();
        if (onDisk) {
            dir_ = std::filesystem::temp_directory_path() /
                   ("liftoff_bench_economy_" + std::to_string(::getpid()));
            std::filesystem::remove_all(dir_);
            std::string error;
            disk_ = engine::SqlitePreferenceStore::Open((dir_ / "profile.db").string(), error);
            if (!disk_) engine::Log::Error(error);
        }
        engine::PlayerPrefs::Install(disk_ ? static_cast<engine::PreferenceStore*>(disk_.get()) : &memory_);
        engine::RemoteSettings::Install(&remote_);
        engine::Clock::Install(&clock_);
        engine::Input::screenSize({kW, kH});
        engine::DeviceInfo::screenSize(kW, kH);
        Stats::IsTutorialPassed(2);
        Stats::coins(3000);
        scene_ = std::make_unique<engine::Scene>();
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(*scene_, config);
        for (int i = 0; i < 120; ++i) Step();
    }
    ~Game() {
        scene_->ApplicationQuit();
        scene_.reset();
        testsupport::ResetAll();
        disk_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    bool ok() const { return dir_.empty() || disk_; }
    void Step() {
        clock_.Advance(kFrame);
        engine::Input::Dispatch();
        scene_->Frame(kFrame);
    }
    engine::Scene& scene() { return *scene_; }
    UIProc& hub() { return *UIProc::Instance; }

private:
    std::filesystem::path dir_;
    engine::MemoryPreferenceStore memory_;
    std::unique_ptr<engine::SqlitePreferenceStore> disk_;
    engine::RemoteSettings remote_;
    engine::SettableClock clock_{engine::DateTime(2026, 1, 1, 12, 0, 0), 1000};
    std::unique_ptr<engine::Scene> scene_;
};

struct Opening {
    std::function<void(UIProc&)> open, close;
};

// One iteration: the window opens and the frame runs (timed); then it closes and the scene
// settles (not timed). The counters give the open call alone and the plain step for comparison.
void OpenWindow(benchmark::State& state, const Opening& o) {
    Game game(state.range(0) == 1);
    if (!game.ok()) {
        state.SkipWithError("the profile store cannot be opened");
        return;
    }
    double openMs = 0, plainMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        o.open(game.hub());
        const auto t1 = Clock::now();
        game.Step();
        openMs += Ms(t1 - t0);
        state.PauseTiming();
        o.close(game.hub());
        game.Step();
        const auto p0 = Clock::now();
        game.Step();
        plainMs += Ms(Clock::now() - p0);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_call_ms"] = openMs / n;
    state.counters["plain_step_ms"] = plainMs / n;
    state.SetLabel(state.range(0) == 1 ? "profile on disk" : "profile in memory");
}

void BM_OpenGameOver(benchmark::State& state) {
    OpenWindow(state,
               {[](UIProc& h) { h.ShowGameOver(125, true); }, [](UIProc& h) { h.m_wndGameOver->Hide(); }});
}
void BM_OpenOfflineMoney(benchmark::State& state) {
    OpenWindow(state,
               {[](UIProc& h) { h.OnOfflineMoney(200); }, [](UIProc& h) { h.m_offlineMoney->Hide(); }});
}
void BM_OpenRateUs(benchmark::State& state) {
    OpenWindow(state, {[](UIProc& h) { h.ShowRateUS(true); }, [](UIProc& h) { h.m_wndRateUS->Hide(); }});
}
void BM_MainMenuRefresh(benchmark::State& state) {
    // A show of the visible menu: balances, prices, the four buttons, their bounces, the
    // workshop and double-diamonds checks.
    OpenWindow(state, {[](UIProc& h) { h.m_mainMenu->Show(true); }, [](UIProc&) {}});
}
BENCHMARK(BM_OpenGameOver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOfflineMoney)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRateUs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainMenuRefresh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One iteration: a chest bursts 20 diamonds, they fall under physics and fly to the counter;
// every frame until the last one is gone (3.5 s) is timed, then as many frames without a chest.
// Arg 1 also draws each frame.
void BM_DiamondBurst(benchmark::State& state) {
    const bool draw = state.range(0) == 1;
    std::unique_ptr<testsupport::OffscreenGl> gl;
    if (draw) {
        gl = std::make_unique<testsupport::OffscreenGl>(kW, kH);
        if (!gl->ready()) {
            state.SkipWithError(gl->error().c_str());
            return;
        }
        gl->target()->Bind();
    }
    {
        Game game(false);
        std::vector<std::uint8_t> pixel;
        auto frame = [&] {
            game.Step();
            if (!draw) return;
            engine::Renderer::Render(game.scene(), kW, kH);
            engine::CanvasRenderer::RenderAll(game.scene(), kW, kH);
            engine::Renderer::ReadPixels(0, 0, 1, 1, pixel);
        };
        auto timed = [&](std::vector<double>& out) {
            const auto t0 = Clock::now();
            frame();
            out.push_back(Ms(Clock::now() - t0));
        };
        for (int i = 0; i < 120; ++i) frame();  // meshes, glyphs and shaders are made once
        std::vector<double> plain, burst;
        double gems = 0;
        auto chestBurst = [&](std::vector<double>& out) {
            GameManager::Instance->SpawnChest(20, true, 20);
            ChestController* chest = game.scene().FindObjectOfType<ChestController>();
            for (int i = 0; i < 210; ++i) {
                timed(out);
                if (i == 90 && chest) gems += static_cast<double>(chest->m_spawnedDiamonds.size());
            }
            if (chest) game.scene().Destroy(&chest->gameObject());
            frame();
        };
        // The first chest of the process also builds the chest's and the gems' meshes.
        std::vector<double> first;
        chestBurst(first);
        gems = 0;
        for (auto _ : state) {
            chestBurst(burst);
            // As many frames without a chest, for comparison under the same conditions.
            for (int i = 0; i < 210; ++i) timed(plain);
        }
        auto report = [&](const std::string& prefix, std::vector<double> ms) {
            std::sort(ms.begin(), ms.end());
            double sum = 0;
            for (double m : ms) sum += m;
            state.counters[prefix + "max_ms"] = ms.back();
            state.counters[prefix + "p95_ms"] = ms[ms.size() * 95 / 100];
            state.counters[prefix + "p99_ms"] = ms[ms.size() * 99 / 100];
            state.counters[prefix + "mean_ms"] = sum / static_cast<double>(ms.size());
        };
        report("burst_", burst);
        report("plain_", plain);
        state.counters["first_chest_max_ms"] = *std::max_element(first.begin(), first.end());
        state.counters["gems"] = gems / static_cast<double>(state.iterations());
        state.SetLabel(draw ? "scene step + OpenGL draw" : "scene step");
    }
}
BENCHMARK(BM_DiamondBurst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
