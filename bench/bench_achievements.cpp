// The achievements and the translation over the whole game scene at 540 x 960: what opening the
// achievements window with its twelve ladders adds to the frame it opens in (the open itself
// and the scene step that follows, against a plain step), one claim on the in-memory and on the
// on-disk profile, and translating every label of the UI at start (the table, the language and
// the pass over the labels).
//
//   build/<dir>/bench/bench_achievements
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/GameContent.h"
#include "content/Translations.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/RemoteSettings.h"
#include "platform/ui/Text.h"
#include "profile/BtnAchievements.h"
#include "profile/Stats.h"
#include "profile/WndAchievements.h"
#include "support/BenchGame.h"
#include "ui/Localization.h"
#include "ui/UIProc.h"

namespace {

constexpr int kW = 540, kH = 960;
constexpr float kFrame = 1.0f / 60.0f;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The game after start-up, on the main menu, with its profile in memory or on disk; a player a
// few days in: some ladders claimable, some in progress, one finished.
class Game : public testsupport::BenchGame {
public:
    explicit Game(bool onDisk)
        : BenchGame("liftoff_bench_achievements_", onDisk, [] {
              engine::DeviceInfo::systemLanguage(engine::SystemLanguage::English);
              Stats::level(40);
              Stats::AchivEnable(1);
              Stats::MaxFlyDistance(520);
              Stats::TotalCoins(30000);
              Stats::firstJumpLevel(9);
              Stats::AchivTramplin(10);
          }) {}
};

// One iteration: the window opens as for the first time (every goal and prize text new), its
// frame runs and its labels are laid out as the draw would (timed); then it closes and the
// scene settles (not timed).
void BM_OpenAchievements(benchmark::State& state) {
    Game game(state.range(0) == 1);
    if (!game.ok()) {
        state.SkipWithError("the profile store cannot be opened");
        return;
    }
    WndAchievements& wnd = *game.hub().m_wndAchievements;
    const std::vector<engine::Text*> labels = wnd.gameObject().GetComponentsInChildren<engine::Text>(true);
    double openMs = 0, plainMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        wnd.Show(true);
        const auto t1 = Clock::now();
        game.Step();
        for (engine::Text* t : labels)
            if (t->gameObject().activeInHierarchy()) t->layout();
        openMs += Ms(t1 - t0);
        state.PauseTiming();
        wnd.Hide();
        for (BtnAchievements* b : wnd.m_btnAchievements) {
            b->m_txtAchievementGoal->text("");
            b->m_txtAchievementPrize->text("");
        }
        game.Step();
        const auto p0 = Clock::now();
        game.Step();
        plainMs += Ms(Clock::now() - p0);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_call_ms"] = openMs / n;
    state.counters["plain_step_ms"] = plainMs / n;
    state.counters["ladders"] = static_cast<double>(wnd.m_btnAchievements.size());
    state.SetLabel(state.range(0) == 1 ? "profile on disk" : "profile in memory");
}
BENCHMARK(BM_OpenAchievements)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One claim: the level and its prize as one store change, the redraw of every button and the
// six flying prizes set off (the window's frame after it is not timed).
void BM_Claim(benchmark::State& state) {
    Game game(state.range(0) == 1);
    if (!game.ok()) {
        state.SkipWithError("the profile store cannot be opened");
        return;
    }
    WndAchievements& wnd = *game.hub().m_wndAchievements;
    BtnAchievements* distance = wnd.m_btnAchievements.front();
    wnd.Show(true);
    for (auto _ : state) {
        state.PauseTiming();
        distance->ClaimedLevels(0);
        state.ResumeTiming();
        distance->OnClickGetPrize();
        state.PauseTiming();
        wnd.CleanCoins();
        game.Step();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) == 1 ? "profile on disk" : "profile in memory");
}
BENCHMARK(BM_Claim)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The start of a game in Russian: the table installed, the language chosen and every label of
// the UI given its translation. The labels are set back to English between iterations.
void BM_TranslateAllLabels(benchmark::State& state) {
    Game game(false);
    engine::Transform& canvas = game.hub().transform();
    std::vector<std::pair<engine::Text*, std::string>> labels;
    for (engine::Text* t : canvas.gameObject().GetComponentsInChildren<engine::Text>(true))
        labels.emplace_back(t, t->text());
    int translated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& [t, english] : labels) t->text(english);
        engine::DeviceInfo::systemLanguage(engine::SystemLanguage::Russian);
        state.ResumeTiming();
        content::UseDeviceLanguage();
        translated = Localization::LocalizeLabels(canvas);
    }
    Localization::Use("EN");
    state.counters["labels"] = static_cast<double>(labels.size());
    state.counters["translated"] = translated;
}
BENCHMARK(BM_TranslateAllLabels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
