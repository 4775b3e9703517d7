// The skin shop over the whole game scene at 540 x 960: what opening the shop adds to the frame
// it opens in (the open call and the scene step that follows), on the in-memory profile and on
// the real profile store on disk; and the frames of the open shop with its turning previews on
// each tab, as a scene step with the OpenGL draw (Mesa's software renderer under Xvfb; skipped
// without a display).
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench/bench_shop
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "cosmetics/WndShopMenu.h"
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
#include "support/BenchGame.h"
#include "support/OffscreenGl.h"
#include "ui/UIProc.h"

namespace {

constexpr int kW = 540, kH = 960;
constexpr float kFrame = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The game after start-up, on the main menu, with its profile in memory or on disk.
class Game : public testsupport::BenchGame {
public:
    explicit Game(bool onDisk) : BenchGame("liftoff_bench_shop_", onDisk, [] { Stats::coins(3000); }) {}
};

// One iteration: the shop opens and the frame runs (timed); then it closes and the scene settles
// (not timed). The counters give the open call alone and a plain step for comparison.
void BM_OpenShop(benchmark::State& state) {
    Game game(state.range(0) == 1);
    if (!game.ok()) {
        state.SkipWithError("the profile store cannot be opened");
        return;
    }
    Stats::Diamonds(400);  // some items affordable, most locked
    // The first opening of the process also clones every preview model.
    const auto f0 = Clock::now();
    game.hub().OnClickOpenStore(true);
    game.Step();
    state.counters["first_open_ms"] = Ms(Clock::now() - f0);
    game.hub().m_wndShop->Hide();
    game.Step();
    double openMs = 0, plainMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.hub().OnClickOpenStore(true);
        const auto t1 = Clock::now();
        game.Step();
        openMs += Ms(t1 - t0);
        state.PauseTiming();
        game.hub().m_wndShop->Hide();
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
BENCHMARK(BM_OpenShop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The open shop drawn frame after frame, 120 frames on each tab (the worn item turning), every
// frame timed with its scene step and its draw.
void BM_ShopFrames(benchmark::State& state) {
    // The target at the game's size on a small hidden window.
    auto gl = std::make_unique<testsupport::OffscreenGl>(kW, kH, true, 64);
    if (!gl->target()) {
        state.SkipWithError(("no OpenGL: " + gl->error()).c_str());
        return;
    }
    gl->target()->Bind();
    {
        Game game(false);
        std::vector<std::uint8_t> pixel;
        auto frame = [&] {
            game.Step();
            engine::Renderer::Render(game.scene(), kW, kH);
            engine::CanvasRenderer::RenderAll(game.scene(), kW, kH);
            engine::Renderer::ReadPixels(0, 0, 1, 1, pixel);
        };
        WndShopMenu& shop = *game.hub().m_wndShop;
        game.hub().OnClickOpenStore(true);
        for (int tab = 0; tab < 3; ++tab) {  // models, glyphs and shaders are made once
            shop.OnClickTab(tab);
            for (int i = 0; i < 30; ++i) frame();
        }
        std::vector<double> ms;
        double tabMs[3] = {0, 0, 0}, menuMs = 0;
        int menuFrames = 0;
        for (auto _ : state) {
            for (int tab = 0; tab < 3; ++tab) {
                shop.OnClickTab(tab);
                for (int i = 0; i < 120; ++i) {
                    const auto t0 = Clock::now();
                    frame();
                    ms.push_back(Ms(Clock::now() - t0));
                    tabMs[tab] += ms.back();
                }
            }
            // The main menu behind it, for comparison.
            shop.Hide();
            for (int i = 0; i < 120; ++i) {
                const auto t0 = Clock::now();
                frame();
                menuMs += Ms(Clock::now() - t0);
                ++menuFrames;
            }
            game.hub().OnClickOpenStore(true);
        }
        const char* tabNames[] = {"jetpacks_mean_ms", "characters_mean_ms", "bikes_mean_ms"};
        for (int tab = 0; tab < 3; ++tab)
            state.counters[tabNames[tab]] = tabMs[tab] / (120.0 * static_cast<double>(state.iterations()));
        state.counters["menu_mean_ms"] = menuMs / menuFrames;
        std::sort(ms.begin(), ms.end());
        double sum = 0;
        for (double m : ms) sum += m;
        state.counters["max_ms"] = ms.back();
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
        state.counters["mean_ms"] = sum / static_cast<double>(ms.size());
        state.SetLabel("scene step + OpenGL draw");
    }
    gl.reset();
}
BENCHMARK(BM_ShopFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
