// Dressing the avatar: the dressing an avatar does when it starts (the stored jetpack,
// character, bike and hat put on and the skeletons hung together), a whole restart with it,
// and the heap allocations of steady frames with a dressed avatar on the menu and in flight.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "cosmetics/HatMenu.h"
#include "cosmetics/SkinChange.h"
#include "platform/core/FakeClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

#include "CountingAllocator.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Session {
public:
    Session() {
        engine::PlayerPrefs::Install(&prefs_);
        engine::RemoteSettings::Install(&remote_);
        engine::Clock::Install(&clock_);
        engine::Log::ClearSinks();
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Random::InitState(5);
        Stats::IsTutorialPassed(2);
        // A player in collected clothes.
        Stats::JetpackSkin(5);
        Stats::CharSkin(7);
        Stats::BikeSkin(3);
        Stats::HatSkinsOpened(4);
        Stats::HatSkin(3);
        scene_ = std::make_unique<engine::Scene>();
        liftoff::content::GameConfig config;
        config.headless = true;
        liftoff::content::BuildGameScene(*scene_, config);
        liftoff::app::AddGameDrivers(*scene_, false, 0);
        for (int i = 0; i < 30; ++i) Frame();
        GameManager::Instance->m_isAutoPlay = true;
    }
    ~Session() {
        scene_->ApplicationQuit();
        scene_.reset();
        Stats::ResetInstance();
        engine::Clock::Install(nullptr);
        engine::RemoteSettings::Install(nullptr);
        engine::PlayerPrefs::Install(nullptr);
    }
    void Frame() {
        engine::Input::Dispatch();
        scene_->Frame(kFrame);
        clock_.Advance(kFrame);
    }

private:
    engine::MemoryPreferenceStore prefs_;
    engine::RemoteSettings remote_;
    engine::FakeClock clock_;
    std::unique_ptr<engine::Scene> scene_;
};

// The dressing of one start, called as the avatar's start calls it.
void BM_DressingAtStart(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        SkinChange& skins = *SkinChange::Instance;
        HatMenu::Instance->SetHat(Stats::HatSkin());
        skins.SetJetPack(Stats::JetpackSkin());
        skins.SetCharSkin(Stats::CharSkin());
        skins.SetBikeSkin(Stats::BikeSkin());
        skins.MoveBones(skins.m_mainFlyBones, skins.m_visibleFlyBones);
        skins.MoveBikeBones(skins.m_mainBikeBones, skins.m_visibleBikeBones);
        state.PauseTiming();
        s.Frame();  // the replaced jetpack and hat go
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DressingAtStart)->Unit(benchmark::kMicrosecond);

// A whole restart: the level rebuilt with a new avatar (all its skins and part levels as
// switchable objects) and its first frame, where it dresses.
void BM_RestartWithDressing(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        Game::Instance->Restart();
        s.Frame();
    }
}
BENCHMARK(BM_RestartWithDressing)->Unit(benchmark::kMicrosecond);

// Heap allocations per frame once dressed: the avatar waiting on the menu, then flying.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    Session s;
    const bool flying = state.range(0) == 1;
    if (flying) {
        Game::Instance->onClick(true);
        s.Frame();
        Game::Instance->onClick(false);
        for (int i = 0; i < 60 * 2; ++i) s.Frame();  // riding, launched: high in the air next
    }
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        s.Frame();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations)->Arg(0)->Arg(1)->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
