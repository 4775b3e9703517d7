// Whole headless runs: the cost of a run against its game time, allocations in the avatar's
// physics step, and memory over a thousand consecutive runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "app/FrameStats.h"
#include "app/GameDrivers.h"
#include "content/GameContent.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettings.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

// Every allocation of the process is counted; the probes read the counter around the avatar.
#include "support/CountingAllocator.h"
#include "support/Reset.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Brackets the physics-step work of the avatar (and of the targets cloned with it): the first
// probe runs before the avatar's components, the second after them.
struct StepProbe : engine::Component {
    bool opens = true;
    static inline long long openedAt = 0;
    static inline long long total = 0;
    static inline long long steps = 0;
    static inline long long allocatingSteps = 0;
    void FixedUpdate() override {
        if (!PlayerController::Instance) return;
        if (opens) {
            openedAt = testsupport::CountedAllocations();
        } else {
            const long long n = testsupport::CountedAllocations() - openedAt;
            total += n;
            allocatingSteps += n > 0;
            ++steps;
        }
    }
};

// A headless game on a settable clock and an in-memory profile, driven one of two ways:
//   - by the autoplay bot through the real screens (menu, upgrades, start touch, game-over
//     window, the windows after it), as `--headless --autoplay` plays;
//   - directly: a touch to start, the avatar plays, then an immediate restart, with no coins
//     taken or spent; probe objects can then be placed around the avatar each restart builds.
enum class Driver { Bot, Direct, DirectWithProbes };

class Session {
public:
    // `profile` sets the player's profile up before the scene is built.
    explicit Session(Driver driver, const std::function<void()>& profile = nullptr)
        : bot_(driver == Driver::Bot), probes_(driver == Driver::DirectWithProbes) {
        testsupport::ResetAll(5);
        engine::PlayerPrefs::Install(&prefs_);
        engine::RemoteSettings::Install(&remote_);
        engine::Clock::Install(&clock_);
        engine::Log::ClearSinks();
        Stats::IsTutorialPassed(2);
        if (profile) profile();
        scene_ = std::make_unique<engine::Scene>();
        // Sound plays through the null device's mixer, as in the headless binary.
        engine::AudioClipLibrary::Preload();
        engine::AudioSystem::Install(*scene_, true);
        liftoff::content::GameConfig config;
        config.headless = true;
        config.autoplay = bot_;
        liftoff::content::BuildGameScene(*scene_, config);
        liftoff::app::AddGameDrivers(*scene_, bot_, 0);
        if (probes_) AddProbe(true);
        Frame();  // the scene starts: the first run is built
        if (probes_) AddProbe(false);
        GameManager::Instance->m_isAutoPlay = true;
        gameOvers_ = Game::Instance->gameOverSettled.AddListener([this] { ++runs_; });
    }
    ~Session() {
        if (Game::Instance) Game::Instance->gameOverSettled.RemoveListener(gameOvers_);
        scene_->ApplicationQuit();
        scene_.reset();
        testsupport::ResetAll();
    }
    void Frame() {
        engine::Input::Dispatch();
        scene_->Frame(kFrame);
        clock_.Advance(kFrame);
        gameSeconds_ += kFrame;
        if (afterFrame) afterFrame();
    }
    std::function<void()> afterFrame;
    // One whole run; returns its game seconds. The bot's run goes from one game over to the
    // next: result window, coins, upgrades, menu, ride, flight, landing.
    double PlayRun() {
        const double start = gameSeconds_;
        if (bot_) {
            const int before = runs_;
            for (int i = 0; i < 60 * 120 && runs_ == before; ++i) Frame();
            return gameSeconds_ - start;
        }
        for (int i = 0; i < 30; ++i) Frame();
        Game::Instance->onClick(true);
        Frame();
        Game::Instance->onClick(false);
        const int before = Stats::level();
        for (int i = 0; i < 60 * 120 && Stats::level() == before; ++i) Frame();
        const double seconds = gameSeconds_ - start;
        for (int i = 0; i < 6; ++i) Frame();
        if (probes_) AddProbe(true);
        Game::Instance->Restart();
        if (probes_) AddProbe(false);
        return seconds;
    }

private:
    void AddProbe(bool opens) {
        if (auto& old = opens ? before_ : after_; old) scene_->Destroy(old.get());
        engine::GameObject* go = scene_->CreateGameObject(opens ? "ProbeBefore" : "ProbeAfter");
        auto* probe = go->AddComponent<StepProbe>();
        probe->opens = opens;
        (opens ? before_ : after_) = go;
    }
    bool bot_, probes_;
    engine::MemoryPreferenceStore prefs_;
    engine::RemoteSettings remote_;
    engine::SettableClock clock_{engine::DateTime(2026, 1, 1, 12, 0, 0), 1000};
    std::unique_ptr<engine::Scene> scene_;
    engine::Ref<engine::GameObject> before_, after_;
    double gameSeconds_ = 0;
    int runs_ = 0;
    engine::Event<>::Id gameOvers_ = 0;
};

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Real time of one whole run of the autoplay bot against its game time (the budget is 1/200),
// with the whole game: user interface, services, sounds, effects.
void BM_AutoplayRun(benchmark::State& state) {
    Session game(Driver::Bot);
    game.PlayRun();  // warm up: meshes and pools are built once
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        gameSeconds += game.PlayRun();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["wall_per_game_s"] = wallSeconds / gameSeconds;
}
BENCHMARK(BM_AutoplayRun)->Unit(benchmark::kMillisecond)->Iterations(20);

// The late game: level 1000 with every flight upgrade at 230, where the bot's flights reach
// about 68 km at well over the speed of the early runs (the rows of targets then add a slot every
// frame, most of them out of sight behind the camera and left out). Its real time per game
// second against the early runs' in the same process (the goal is a cost flat with distance: at
// most 1.2 times the early runs').
void LateGameProfile() {
    Stats::level(1000);
    Stats::firstJumpLevel(230);
    Stats::forwardLevel(230);
    Stats::parachuteLevel(230);
    Stats::coins(100000000);
}

// Real seconds per game second over `runs` bot runs after a warm-up run; `record` is the
// profile's longest flight at the end (m).
double WallPerGameSecond(const std::function<void()>& profile, int runs, double& record) {
    Session game(Driver::Bot, profile);
    game.PlayRun();  // warm up: meshes and pools are built once
    double gameSeconds = 0, wallSeconds = 0;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        gameSeconds += game.PlayRun();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    record = Stats::MaxFlyDistance();
    return wallSeconds / gameSeconds;
}

void BM_LateGameFlatness(benchmark::State& state) {
    double early = 0, late = 0, earlyMetres = 0, lateMetres = 0;
    for (auto _ : state) {
        early = WallPerGameSecond(nullptr, 8, earlyMetres);
        late = WallPerGameSecond(LateGameProfile, 3, lateMetres);
    }
    state.counters["early_us_per_game_s"] = early * 1e6;
    state.counters["late_us_per_game_s"] = late * 1e6;
    state.counters["late_over_early"] = late / early;
    state.counters["late_record_km"] = lateMetres / 1000;
}
BENCHMARK(BM_LateGameFlatness)->Unit(benchmark::kSecond)->Iterations(1);

// Whole frames of the autoplay bot's runs, bracketed from the end of one frame to the end of
// the next and sorted by phase: main-thread CPU time and heap allocations per frame (the same
// figures as the binary's --stats).
void BM_FramePhases(benchmark::State& state) {
    Session game(Driver::Bot);
    game.PlayRun();
    liftoff::FrameStats stats;
    for (auto _ : state) {
        stats.Start();
        game.afterFrame = [&stats] { stats.EndFrame(liftoff::CurrentRunPhase()); };
        game.PlayRun();
        game.afterFrame = nullptr;
    }
    for (auto p : {liftoff::RunPhase::Menu, liftoff::RunPhase::Ride, liftoff::RunPhase::Flight,
                   liftoff::RunPhase::Landing}) {
        const auto& s = stats.phase(p);
        const double frames = static_cast<double>(std::max(1LL, s.frames));
        const std::string name = liftoff::RunPhaseName(p);
        state.counters[name + "_us"] = s.cpuSeconds / frames * 1e6;
        state.counters[name + "_allocs"] = static_cast<double>(s.allocations) / frames;
    }
}
BENCHMARK(BM_FramePhases)->Unit(benchmark::kMillisecond)->Iterations(10);

// Allocations in the avatar's physics step over whole runs (waiting, ride, launch, flight,
// landing): the steady steps allocate nothing; the few steps of one-off events (set-off,
// launch, bike detach, first thrust, jetpack drop) start their timed routines and delayed
// calls and write their log lines.
void BM_AvatarStepAllocations(benchmark::State& state) {
    Session game(Driver::DirectWithProbes);
    game.PlayRun();
    StepProbe::total = 0;
    StepProbe::steps = 0;
    StepProbe::allocatingSteps = 0;
    for (auto _ : state) game.PlayRun();
    const double runs = static_cast<double>(state.iterations());
    state.counters["steps_per_run"] = static_cast<double>(StepProbe::steps) / runs;
    state.counters["allocating_steps_per_run"] = static_cast<double>(StepProbe::allocatingSteps) / runs;
    state.counters["allocations_per_run"] = static_cast<double>(StepProbe::total) / runs;
}
BENCHMARK(BM_AvatarStepAllocations)->Unit(benchmark::kMillisecond)->Iterations(5);

// Resident memory growth over a thousand consecutive runs, after a few warm-up runs. The runs
// restart directly: the bot's upgrades would make the later runs fly for minutes each.
void BM_ThousandRuns(benchmark::State& state) {
    for (auto _ : state) {
        Session game(Driver::Direct);
        for (int i = 0; i < 20; ++i) game.PlayRun();
        const long before = ResidentKiB();
        for (int i = 0; i < 1000; ++i) game.PlayRun();
        state.counters["rss_growth_MB"] = static_cast<double>(ResidentKiB() - before) / 1024.0;
        state.counters["rss_MB"] = static_cast<double>(ResidentKiB()) / 1024.0;
    }
}
BENCHMARK(BM_ThousandRuns)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
