/*
 * Checks the trusted clock that TimeAntiCheat keeps across runs of the game. A Process object
 * stands for one run: it opens the profile database, installs a clock and a scene, and on
 * destruction quits, which saves the trusted time together with the uptime if the clock was used.
 * The next Process on the same file continues from that pair by the uptime passed, or takes the
 * device clock when the uptime has not grown or the pair cannot be read. Only one Process may
 * exist at a time, because each installs its clock globally.
 */
#include "profile/TimeAntiCheat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "profile/Stats.h"
#include "profile/TAC_Android.h"
#include "profile/TAC_Core.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"

namespace fs = std::filesystem;
using engine::DateTime;
using engine::PlayerPrefs;
using engine::SettableClock;

namespace {

constexpr std::int64_t kTicksPerSecond = engine::TimeSpan::TicksPerSecond;
const DateTime kDay0(2026, 6, 1, 10, 0, 0);
constexpr double kUptime0 = 7200;

double SecondsBetween(DateTime a, DateTime b) {
    return (a - b).TotalSeconds();
}

// One run of the game process on the profile file: the store is opened at start and closed at
// quit, so each start reads what the previous one left on disk.
class Process {
public:
    Process(const std::string& profile, DateTime deviceNow, double uptime)
        : clock(deviceNow, uptime), store_(OpenStore(profile)), prefs_(*store_) {
        engine::Clock::Install(&clock);
        scene = std::make_unique<engine::Scene>();
    }
    ~Process() {
        // The quit is announced while the store, scene and clock are still in place, so the save
        // reaches this profile. The members go afterwards in reverse order, the preferences scope
        // before the database it refers to.
        scene->ApplicationQuit();
        Stats::ResetInstance();
        scene.reset();
        engine::Clock::Install(nullptr);
    }
    void Pause() {
        // The event is queued, so a frame is run to deliver it before the test looks at the
        // result.
        scene->QueueApplicationPause(true);
        scene->Frame(1 / 60.f);
    }
    void Resume() {
        scene->QueueApplicationPause(false);
        scene->Frame(1 / 60.f);
    }

    SettableClock clock;
    std::unique_ptr<engine::Scene> scene;

private:
    static std::unique_ptr<engine::SqlitePreferenceStore> OpenStore(const std::string& profile) {
        std::string error;
        auto store = engine::SqlitePreferenceStore::Open(profile, error);
        if (!store) ADD_FAILURE() << error;
        return store;
    }

    std::unique_ptr<engine::SqlitePreferenceStore> store_;
    testsupport::PrefsScope prefs_;
};

class TimeAntiCheatTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        // Process id and test name together keep tests that run in parallel off each other's
        // profile file.
        dir_ = fs::temp_directory_path() / ("liftoff_tac_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        profile_ = (dir_ / "profile.db").string();
    }
    void TearDown() override {
        engine::Log::SetStderr(true);
        fs::remove_all(dir_);
    }
    // A first process that plays `seconds` and quits; returns its trusted time at the quit.
    DateTime PlayAndQuit(double seconds) {
        Process p(profile_, kDay0, kUptime0);
        p.clock.Advance(seconds);
        // Using the instance is what makes the quit save anything. The return value is computed
        // before p is destroyed, at the same clock reading the quit then saves.
        return TimeAntiCheat::Instance().Now();
    }

    testsupport::ResetScope reset_;
    fs::path dir_;
    std::string profile_;
};

TEST_F(TimeAntiCheatTest, FirstStartFollowsTheDeviceClock) {
    Process p(profile_, kDay0, kUptime0);
    p.clock.Advance(3.5);  // the process has been running a little before the first use
    TimeAntiCheat& tac = TimeAntiCheat::Instance();
    EXPECT_NEAR(SecondsBetween(tac.Now(), p.clock.LocalNow()), 0, 1e-3);
    EXPECT_EQ(tac.GetDebugStr(), "");
    EXPECT_EQ(tac.TimeDiff(), 0);
    // Whole seconds only: 7203.5 becomes 7203.
    EXPECT_EQ(tac.SystemUptime(), static_cast<std::int64_t>(kUptime0 + 3.5));
    p.clock.Advance(10);
    EXPECT_NEAR(SecondsBetween(tac.Now(), p.clock.LocalNow()), 0, 1e-3);
}

TEST_F(TimeAntiCheatTest, ANewStartContinuesFromTheSavedTimeUnlessTheDeviceRebooted) {
    struct Case {
        const char* name;
        double deviceShift;  // the player moving the device clock while the game was closed
        double uptimeDelta;  // uptime at the next start minus uptime at the quit
        bool trusted;        // expect saved time + uptime passed (else: the device clock)
        const char* debug;
    };
    const std::vector<Case> cases = {
        {"clock moved a day forward", 86400, 600, true, " Diff: 600\n RealTime: 0"},
        {"clock moved a day back", -86400, 600, true, " Diff: 600\n RealTime: 0"},
        {"clock untouched", 0, 1, true, " Diff: 1\n RealTime: 0"},
        {"rebooted", 86400, -7000, false, "\nREBOOT DEVICE!"},
        {"uptime exactly the saved one", 86400, 0, false, "\nREBOOT DEVICE!"},
    };
    for (const Case& c : cases) {
        fs::remove(profile_);
        // Leaves 10:01:40 and an uptime of 7300 on disk. In the first case the next start has
        // uptime 7900 and a device clock a day ahead; the trusted time is 10:11:40 on the same
        // day, the saved time plus 600 seconds.
        const DateTime quitAt = PlayAndQuit(100);
        const double savedUptime = kUptime0 + 100;
        const double uptime = savedUptime + c.uptimeDelta;
        const DateTime device =
            quitAt.AddSeconds(c.uptimeDelta > 0 ? c.uptimeDelta : 600).AddSeconds(c.deviceShift);

        Process next(profile_, device, uptime);
        TimeAntiCheat& tac = TimeAntiCheat::Instance();
        // Uptime must be strictly larger than the saved one to be believed. After a reboot, 300
        // against 7300 here, or at equal values, there is no way to tell how long the game was
        // closed, so the device clock is taken even when it was moved.
        const DateTime want = c.trusted ? quitAt.AddSeconds(c.uptimeDelta) : device;
        EXPECT_NEAR(SecondsBetween(tac.Now(), want), 0, 1e-3) << c.name;
        EXPECT_EQ(tac.GetDebugStr(), c.debug) << c.name;
        EXPECT_EQ(tac.TimeDiff(), c.trusted ? static_cast<std::int64_t>(c.uptimeDelta) : 0) << c.name;
        // From here on the clock runs with real time, whatever the device clock does.
        next.clock.Advance(30);
        next.clock.ShiftLocalNow(-3600);
        EXPECT_NEAR(SecondsBetween(tac.Now(), want.AddSeconds(30)), 0, 1e-3) << c.name;
    }
}

TEST_F(TimeAntiCheatTest, PauseSavesTheClockAndResumeKeepsItRunning) {
    Process p(profile_, kDay0, kUptime0);
    TimeAntiCheat& tac = TimeAntiCheat::Instance();
    p.clock.Advance(20);
    p.Pause();
    EXPECT_EQ(PlayerPrefs::GetString("los_lifetime", ""),
              std::to_string(static_cast<std::int64_t>(kUptime0 + 20)));
    EXPECT_EQ(PlayerPrefs::GetString("lgame_time", ""), std::to_string(tac.Now().Ticks()));
    p.clock.Advance(40);
    p.Resume();
    // 20 seconds before the pause and 40 during it make 60. TimeDiff stays 0 below: a resume does
    // not count as a new start.
    EXPECT_NEAR(SecondsBetween(tac.Now(), kDay0.AddSeconds(60)), 0, 1e-3);
    EXPECT_EQ(tac.TimeDiff(), 0);
    EXPECT_EQ(&TimeAntiCheat::Instance(), &tac);
}

TEST_F(TimeAntiCheatTest, TheSumOfUptimeAndRealTimeIsASingleFloat) {
    // About 35 days of uptime since the save: a float holds that sum in quarter seconds.
    const DateTime quitAt = PlayAndQuit(0);
    Process next(profile_, kDay0, kUptime0 + 3'000'000);
    TimeAntiCheat& tac = TimeAntiCheat::Instance();
    for (int i = 0; i < 6; ++i) {
        const std::int64_t sinceSave = (tac.Now() - quitAt).Ticks();
        EXPECT_EQ(sinceSave % (kTicksPerSecond / 4), 0) << i;
        // Between 2^21 and 2^22 a float with its 24-bit significand steps by 0.25, so rounding is
        // off by at most half of that, 0.125. For example, 3000000.2 becomes 3000000.25.
        EXPECT_NEAR(static_cast<double>(sinceSave) / kTicksPerSecond, 3'000'000 + 0.1 * i, 0.125) << i;
        next.clock.Advance(0.1);
    }
}

TEST_F(TimeAntiCheatTest, AnUnreadableSavedPairFallsBackToTheDeviceClock) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"not a number", "12345678"},
        {"100", "ticks?"},
        {"100", "-5"},
        {"100", ""},
    };
    for (auto [uptime, ticks] : cases) {
        {
            Process p(profile_, kDay0, kUptime0);
            PlayerPrefs::SetString("los_lifetime", uptime);
            PlayerPrefs::SetString("lgame_time", ticks);
            // Nothing used the clock in this run, so its quit saves nothing over these.
        }
        // The saved uptime of 100 is below 7200, so the rows using it do not pass for reboots and
        // the tick text alone decides the outcome.
        Process next(profile_, kDay0, kUptime0);
        EXPECT_NEAR(SecondsBetween(TimeAntiCheat::Instance().Now(), kDay0), 0, 1e-3)
            << uptime << " " << ticks;
    }
}

TEST_F(TimeAntiCheatTest, LivesOnItsOwnSceneObjectForTheScenesLife) {
    engine::MemoryPreferenceStore prefs;
    testsupport::PrefsScope prefsScope(prefs);
    SettableClock clock(kDay0, kUptime0);
    engine::Clock::Install(&clock);
    {
        engine::Scene scene;
        TimeAntiCheat& tac = TimeAntiCheat::Instance();
        engine::GameObject* go = scene.Find(TimeAntiCheat::kObjectName);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetComponent<TimeAntiCheat>(), &tac);
        EXPECT_EQ(&TimeAntiCheat::Instance(), &tac);
        scene.Frame(1 / 60.f);
        scene.ApplicationQuit();
        // Checked while the scene still exists, so the save is known to come from ApplicationQuit
        // and not from the scene's destruction.
        EXPECT_TRUE(prefs.HasKey("lgame_time"));
    }
    {
        // Used before any scene: it still reads the clock, and the first scene takes it over.
        TimeAntiCheat& early = TimeAntiCheat::Instance();
        clock.Advance(5);
        const DateTime before = early.Now();
        engine::Scene scene;
        // The instance is fetched again instead of reusing `early`, since the scene may now hold a
        // different object; what has to carry over is the time, here exactly.
        TimeAntiCheat& tac = TimeAntiCheat::Instance();
        EXPECT_NE(scene.Find(TimeAntiCheat::kObjectName), nullptr);
        EXPECT_EQ(tac.Now(), before);
    }
    engine::Clock::Install(nullptr);
}

TEST_F(TimeAntiCheatTest, ThePlainCoreIsTheDeviceClock) {
    SettableClock clock(kDay0, kUptime0);
    engine::Clock::Install(&clock);
    TAC_Core core;
    EXPECT_EQ(core.Now(), kDay0);
    EXPECT_EQ(core.GetDebugStr(), "no str");
    EXPECT_EQ(core.TimeDiff(), 0);
    // The plain core reports 0 although the installed clock stands at 7200.
    EXPECT_EQ(core.SystemUptime(), 0);
    engine::Clock::Install(nullptr);
}

TEST_F(TimeAntiCheatTest, LongsAreStoredAsDecimalText) {
    engine::MemoryPreferenceStore prefs;
    testsupport::PrefsScope prefsScope(prefs);
    // The number needs more than 32 bits, so a narrowing on the way to text or back would change
    // it.
    TAC_Android::SaveLong("v", -9'000'000'000'123LL);
    EXPECT_EQ(prefs.GetString("v", ""), "-9000000000123");
    EXPECT_EQ(TAC_Android::ReadLong("v"), -9'000'000'000'123LL);
    prefs.SetString("w", "12x");
    // Text with trailing characters is refused whole: the result is 0, not 12.
    EXPECT_EQ(TAC_Android::ReadLong("w"), 0);
}

}  // namespace
