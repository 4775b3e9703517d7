/*
 * Checks the static Stats accessors against an in-memory preference store: which keys the values
 * land under, what they read as when absent, and what survives a restart. The fixture plays one
 * run of the game, with a settable clock and a scene installed at start and torn down at quit,
 * while the store lives on across Restart. That split lets a test tell saved values from those
 * held only in memory. Log lines are gathered through a sink so that reports can be counted, and
 * tables of function pointers put the many similar properties through the same steps.
 */
#include "profile/Stats.h"
#include "support/PrefsScope.h"
#include "support/Reset.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SettableClock.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettings.h"
#include "profile/TimeAntiCheat.h"

using engine::DateTime;
using engine::PlayerPrefs;
using engine::SettableClock;
using ::testing::HasSubstr;

namespace {

constexpr std::int64_t kTicksPerSecond = engine::TimeSpan::TicksPerSecond;

// One start of the game on a profile that outlives it: its own device clock, scene, trusted
// clock and profile instance. The preferences store is the fixture's and survives restarts.
class StatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RemoteSettings::Install(&remote_);
        engine::Log::SetStderr(false);
        sink_ = engine::Log::AddSink(
            [this](engine::Log::Level, std::string_view line) { logs_.emplace_back(line); });
        StartProcess(DateTime(2026, 3, 10, 12, 0, 0), 5000);
    }
    void TearDown() override {
        QuitProcess();
        engine::Log::RemoveSink(sink_);
        engine::Log::SetStderr(true);
    }
    void StartProcess(DateTime deviceNow, double uptime) {
        // Assigning a new clock frees the old one, which is no longer installed by then because
        // QuitProcess has already cleared it. The clock goes in before the scene, so whatever the
        // scene creates finds a time source.
        clock_ = std::make_unique<SettableClock>(deviceNow, uptime);
        engine::Clock::Install(clock_.get());
        scene_ = std::make_unique<engine::Scene>();
    }
    // Quit as the engine does it: every component hears it, then the scene goes.
    void QuitProcess() {
        // The order matters: the quit is announced while the profile, scene and clock are all
        // still there, so components can save what they hold. The clock is taken out last, since
        // code run by the earlier steps may still ask for the time.
        scene_->ApplicationQuit();
        Stats::ResetInstance();
        scene_.reset();
        engine::Clock::Install(nullptr);
    }
    void Restart(DateTime deviceNow, double uptime) {
        QuitProcess();
        StartProcess(deviceNow, uptime);
    }
    int LogCount(const std::string& part) const {
        int n = 0;
        for (auto& l : logs_) n += l.find(part) != std::string::npos;
        return n;
    }

    testsupport::ResetScope reset_;
    // Declared before prefsScope_, which is built from it: members are created in this order and
    // destroyed in reverse, so the store outlives the scope that refers to it.
    engine::MemoryPreferenceStore prefs_;
    testsupport::PrefsScope prefsScope_{prefs_};
    engine::RemoteSettings remote_;
    std::unique_ptr<SettableClock> clock_;
    std::unique_ptr<engine::Scene> scene_;
    std::vector<std::string> logs_;
    int sink_ = 0;
};

struct IntProp {
    const char* key;
    int def;
    int (*get)();
    void (*set)(int);
};
// Each property is a pair of overloads sharing one name, a getter and a setter, so the casts are
// needed to pick which function a pointer takes.
#define INT_PROP(name, key, def)                                                                 \
    IntProp {                                                                                    \
        key, def, static_cast<int (*)()>(&Stats::name), static_cast<void (*)(int)>(&Stats::name) \
    }

// Row order counts because the test writes as it goes. Setting num_coins from 0 to 7 also raises
// total_coins by 7, so a totals row placed later would no longer read its default of 0.
const std::vector<IntProp>& IntProps() {
    static const std::vector<IntProp> props = {
        INT_PROP(TotalCoins, "total_coins", 0),  // before the currencies, which raise them
        INT_PROP(TotalDiamonds, "total_diamonds", 0),
        INT_PROP(coins, "num_coins", 0),
        INT_PROP(Diamonds, "diamonds", 0),
        INT_PROP(level, "curr_level", 1),
        INT_PROP(firstJumpLevel, "firstJumpDistanceLevel", 1),
        INT_PROP(forwardLevel, "forwardVelocityLevel", 1),
        INT_PROP(cashLevel, "cashLevel", 1),
        INT_PROP(parachuteLevel, "parachuteLevel", 1),
        INT_PROP(HatSkin, "hat_skin", 0),
        INT_PROP(HatSkinsOpened, "hat_skins_opened", 1),
        INT_PROP(JetpackSkin, "jetpack_skin", 0),
        INT_PROP(CharSkin, "char_skin", 0),
        INT_PROP(BikeSkin, "bike_skin", 0),
        INT_PROP(IsTutorialPassed, "isTutorialPassed", 0),
        INT_PROP(AchivEnable, "achiv_enable", -1),
        INT_PROP(AchivDistance, "achiv_distance", 0),
        INT_PROP(AchivLevel, "achiv_level", 0),
        INT_PROP(AchivTramplin, "achiv_tramplin", 0),
        INT_PROP(AchivJetpack, "achiv_jetpack", 0),
        INT_PROP(AchivOffline, "achiv_offline", 0),
        INT_PROP(AchivTotalCoins, "achiv_total_coins", 0),
        INT_PROP(AchivTotalDiamonds, "achiv_total_diamonds", 0),
        INT_PROP(AchivOpenHats, "achiv_open_hats", 0),
        INT_PROP(AchivOpenJetpacks, "achiv_open_jetpacks", 0),
        INT_PROP(AchivOpenCharacters, "achiv_open_characters", 0),
        INT_PROP(AchivOpenBikes, "achiv_open_bikes", 0),
        INT_PROP(AchivRewardedVideo, "achiv_rewarded_video", 0),
    };
    return props;
}

struct StrProp {
    const char* key;
    const char* def;
    std::string (*get)();
    void (*set)(std::string_view);
};
#define STR_PROP(name, key, def)                                  \
    StrProp {                                                     \
        key, def, static_cast<std::string (*)()>(&Stats::name),   \
            static_cast<void (*)(std::string_view)>(&Stats::name) \
    }

TEST_F(StatsTest, FreshProfileReadsTheDefaultsAndEachPropertyWritesItsKey) {
    for (const IntProp& p : IntProps()) {
        EXPECT_EQ(p.get(), p.def) << p.key;
        // Default plus 7 differs from the default, so a setter that does nothing is noticed;
        // achiv_enable, for example, goes from -1 to 6. The fallback of -99 equals none of these
        // sums, so a value written under the wrong key shows up too.
        p.set(p.def + 7);
        EXPECT_EQ(prefs_.GetInt(p.key, -99), p.def + 7) << p.key;
        EXPECT_EQ(p.get(), p.def + 7) << p.key;
    }
    const std::vector<StrProp> masks = {
        STR_PROP(JetpackShopMask, "jetpack_shop", "1"),
        STR_PROP(CharShopMask, "char_shop", "1"),
        STR_PROP(BikeShopMask, "bike_shop", "1"),
        STR_PROP(NewSkinsShopMask, "new_skins_shop", "0"),
    };
    for (const StrProp& p : masks) {
        EXPECT_EQ(p.get(), p.def) << p.key;
        p.set("1101");
        EXPECT_EQ(prefs_.GetString(p.key, ""), "1101") << p.key;
        EXPECT_EQ(p.get(), "1101") << p.key;
    }
    EXPECT_EQ(Stats::MaxFlyDistance(), 0.0f);
    EXPECT_EQ(Stats::scores(), 0);
    EXPECT_EQ(Stats::LastDayStart(), 0);
    EXPECT_EQ(Stats::DaysFromStart(), 0);
}

TEST_F(StatsTest, BoolsAreStoredAsZeroOrOneAndAnyNonZeroReadsTrue) {
    struct BoolProp {
        const char* key;
        bool (*get)();
        void (*set)(bool);
    };
    const std::vector<BoolProp> bools = {
        {"sfx_mute", static_cast<bool (*)()>(&Stats::muteSFX), static_cast<void (*)(bool)>(&Stats::muteSFX)},
        {"vibro_mute", static_cast<bool (*)()>(&Stats::muteVibro),
         static_cast<void (*)(bool)>(&Stats::muteVibro)},
    };
    for (const BoolProp& b : bools) {
        EXPECT_FALSE(b.get()) << b.key;
        b.set(true);
        EXPECT_EQ(prefs_.GetInt(b.key, -1), 1) << b.key;
        b.set(false);
        EXPECT_EQ(prefs_.GetInt(b.key, -1), 0) << b.key;
        prefs_.SetInt(b.key, 5);
        EXPECT_TRUE(b.get()) << b.key;
    }
}

TEST_F(StatsTest, GainsRaiseTheLifetimeTotalsAndLossesLeaveThem) {
    struct Currency {
        int (*get)();
        void (*set)(int);
        int (*total)();
    };
    const std::vector<Currency> currencies = {
        {static_cast<int (*)()>(&Stats::coins), static_cast<void (*)(int)>(&Stats::coins),
         static_cast<int (*)()>(&Stats::TotalCoins)},
        {static_cast<int (*)()>(&Stats::Diamonds), static_cast<void (*)(int)>(&Stats::Diamonds),
         static_cast<int (*)()>(&Stats::TotalDiamonds)},
    };
    for (const Currency& c : currencies) {
        // Only the rise between the old and new balance is added to the total. Here 0 to 100 adds
        // 100, 100 to 150 adds 50, the drop to 20 adds nothing, and 20 to 50 adds 30, which gives
        // 180.
        c.set(100);
        EXPECT_EQ(c.total(), 100);
        c.set(150);
        EXPECT_EQ(c.total(), 150);
        c.set(20);
        EXPECT_EQ(c.get(), 20);
        EXPECT_EQ(c.total(), 150);
        c.set(50);
        EXPECT_EQ(c.total(), 180);
    }
    // A total near the top of the range stays at the top instead of wrapping round.
    Stats::TotalCoins(std::numeric_limits<int>::max() - 10);
    // Going down to 0 leaves the total alone, then the gain of 1000 meets a total with room for
    // only 10 more.
    Stats::coins(0);
    Stats::coins(1000);
    EXPECT_EQ(Stats::TotalCoins(), std::numeric_limits<int>::max());
}

TEST_F(StatsTest, SpendCoinsOnlyWhenThereAreEnough) {
    const std::vector<std::tuple<int, int, bool, int>> cases = {
        {499, 500, false, 499},
        {500, 500, true, 0},
        {800, 500, true, 300},
    };
    for (auto [have, need, ok, left] : cases) {
        Stats::coins(have);
        // Read after the balance is set, because raising it, say from 499 to 500, lifts the total
        // as well. Spending must then leave this figure unchanged, whether it succeeds or is
        // refused.
        const int total = Stats::TotalCoins();
        EXPECT_EQ(Stats::SpendCoins(need), ok) << have;
        EXPECT_EQ(Stats::coins(), left) << have;
        EXPECT_EQ(Stats::TotalCoins(), total) << have;
    }
}

TEST_F(StatsTest, RecordKeepsOnlyALargerDistance) {
    Stats::MaxFlyDistance(120.5f);
    Stats::MaxFlyDistance(100.0f);
    EXPECT_EQ(Stats::MaxFlyDistance(), 120.5f);
    // Ordered comparisons with NaN are false, so a setter that turned values away with `distance
    // <= record` would let it through and lose the record.
    Stats::MaxFlyDistance(std::nanf(""));
    EXPECT_EQ(Stats::MaxFlyDistance(), 120.5f);
    Stats::MaxFlyDistance(130.25f);
    EXPECT_EQ(prefs_.GetFloat("maxFly", 0), 130.25f);
}

TEST_F(StatsTest, ScoresLiveInMemoryAndAreNeverNegative) {
    Stats::scores(-3);
    EXPECT_EQ(Stats::scores(), 0);
    Stats::scores(57);
    EXPECT_EQ(Stats::scores(), 57);
    Restart(clock_->LocalNow(), clock_->UptimeSeconds());
    EXPECT_EQ(Stats::scores(), 0);
}

TEST_F(StatsTest, Params) {
    EXPECT_EQ(Stats::ParamIncInt("ad_impr_rewarded", 1), 1);
    EXPECT_EQ(prefs_.GetInt("ad_impr_rewarded", 0), 1);
    EXPECT_EQ(Stats::ParamIncInt("ad_impr_rewarded", 2), 3);

    EXPECT_FALSE(Stats::HasParam("inv"));
    EXPECT_EQ(Stats::GetParamStr("inv_cur", "0:0|1:0|2:0"), "0:0|1:0|2:0");
    Stats::SetParam("inv", "1:2|3:4");
    Stats::SetParam("FPS", 58);
    Stats::SetParam("init_ads_delay", 0.1f);
    EXPECT_EQ(Stats::GetParamStr("inv", ""), "1:2|3:4");
    EXPECT_EQ(Stats::GetParamInt("FPS", 0), 58);
    EXPECT_EQ(prefs_.GetFloat("init_ads_delay", 0), 0.1f);
    for (const char* key : {"inv", "FPS", "init_ads_delay"}) EXPECT_TRUE(Stats::HasParam(key)) << key;
    EXPECT_EQ(Stats::GetParamInt("inv", -1), -1);  // a string is not an int
}

TEST_F(StatsTest, DateTimesAreTickStringsUnderTheirPrefixedName) {
    // The extra 1234567 ticks push the moment off a whole second, so saving only whole seconds
    // would fail the round trip.
    const DateTime dt(DateTime(2025, 7, 4, 18, 30, 15).Ticks() + 1234567);
    EXPECT_FALSE(Stats::HasSavedDTime("moment"));
    Stats::SaveDTime("moment", dt);
    EXPECT_EQ(prefs_.GetString("n_moment", ""), std::to_string(dt.Ticks()));
    EXPECT_TRUE(Stats::HasSavedDTime("moment"));
    EXPECT_EQ(Stats::LoadDTime("moment", DateTime()), dt);
    EXPECT_EQ(Stats::LoadDTime("absent", dt), dt);
    // Falling back to the default must not write it, or a later HasSavedDTime would report a
    // moment nobody saved.
    EXPECT_FALSE(prefs_.HasKey("n_absent"));

    // A value the game never writes reads as the default and is reported once.
    prefs_.SetString("n_broken", "12ab");
    EXPECT_EQ(Stats::LoadDTime("broken", dt), dt);
    EXPECT_EQ(Stats::LoadDTime("broken", dt), dt);
    EXPECT_EQ(LogCount("n_broken"), 1);
}

TEST_F(StatsTest, LegacyDateTextIsConvertedOnFirstRead) {
    const DateTime def(2000, 1, 1);
    struct Case {
        const char* text;
        DateTime want;
    };
    const std::vector<Case> cases = {
        {"01/15/2024 13:45:30", DateTime(2024, 1, 15, 13, 45, 30)},
        {"1/5/2024 9:05", DateTime(2024, 1, 5, 9, 5, 0)},
        {"12/31/2023", DateTime(2023, 12, 31)},
        {"01/15/2024 01:45:30 PM", DateTime(2024, 1, 15, 13, 45, 30)},
        {"01/15/2024 12:10:00 AM", DateTime(2024, 1, 15, 0, 10, 0)},
        {" 2024-02-29T23:59:59 ", DateTime(2024, 2, 29, 23, 59, 59)},
        {"2024-01-15 13:45:30.25", DateTime(DateTime(2024, 1, 15, 13, 45, 30).Ticks() + kTicksPerSecond / 4)},
        {"13/01/2024 10:00:00", def},  // month first: there is no 13th month
        {"02/30/2024 10:00:00", def},
        {"01/15/2024 24:00:00", def},
        {"01/15/2024 10:00:00 xyz", def},
        {"garbage", def},
        {"", def},
    };
    for (const Case& c : cases) {
        // The n_legacy value of the previous round is still in the store at this point, so from
        // the second round on the loop also shows that the old-style key wins over the tick form.
        // For example, 1/5/2024 9:05 is returned while n_legacy still holds 15 January.
        prefs_.SetString("legacy", c.text);
        EXPECT_TRUE(Stats::HasSavedDTime("legacy")) << c.text;
        EXPECT_EQ(Stats::LoadDTime("legacy", def), c.want) << c.text;
        EXPECT_FALSE(prefs_.HasKey("legacy")) << c.text;
        // Text that cannot be read is converted too: the default is stored in its place, so the
        // failed parse is not repeated on the next read.
        EXPECT_EQ(prefs_.GetString("n_legacy", ""), c.want.ToTickString()) << c.text;
        EXPECT_EQ(Stats::LoadDTime("legacy", DateTime(1999, 1, 1)), c.want) << c.text;  // now the tick form
    }
}

TEST_F(StatsTest, DateTextWithAZoneIsTheSameMomentInLocalTime) {
    // 2024-01-15 13:45:30 UTC, as seconds since 1970.
    const std::time_t utc = static_cast<std::time_t>(
        (DateTime(2024, 1, 15, 13, 45, 30).Ticks() - DateTime(1970, 1, 1).Ticks()) / kTicksPerSecond);
    // The expected value goes through the machine's own zone, so the test holds wherever it runs.
    // The three texts name one moment: 15:45:30 less two hours and 08:45:30 plus five hours are
    // both 13:45:30 UTC.
    const DateTime local = DateTime::FromTimeT(utc, true);
    for (const char* text :
         {"2024-01-15T13:45:30Z", "2024-01-15T15:45:30+02:00", "2024-01-15T08:45:30-0500"}) {
        DateTime dt;
        ASSERT_TRUE(Stats::ParseIndp(text, dt)) << text;
        EXPECT_EQ(dt, local) << text;
    }
    DateTime dt;
    EXPECT_FALSE(Stats::ParseIndp("2024-01-15T13:45:30+25:00", dt));
}

TEST_F(StatsTest, TimersCountDownOnTheTrustedClock) {
    EXPECT_EQ(Stats::GetTimer("never"), 0.0f);
    EXPECT_FALSE(Stats::HasTimer("never"));
    EXPECT_FALSE(prefs_.HasKey("n_timer_never"));

    Stats::SetTimer("x", 60);
    EXPECT_TRUE(Stats::HasTimer("x"));
    EXPECT_TRUE(prefs_.HasKey("n_timer_x"));
    EXPECT_NEAR(Stats::GetTimer("x"), 60.0f, 0.01f);
    clock_->Advance(61);
    // A timer runs past zero instead of stopping there: 60 seconds set and 61 passed leave -1.
    EXPECT_NEAR(Stats::GetTimer("x"), -1.0f, 0.01f);

    // Moving the device clock does not move the trusted clock, so the timer is unaffected.
    clock_->ShiftLocalNow(-86400);
    EXPECT_NEAR(Stats::GetTimer("x"), -1.0f, 0.01f);
}

TEST_F(StatsTest, AnUnreadableLegacyTimerReadsAsTheDefaultAndIsRewritten) {
    prefs_.SetString("timer_hatTimer", "not a date");
    EXPECT_TRUE(Stats::HasTimer("hatTimer"));
    EXPECT_EQ(Stats::GetTimer("hatTimer"), 0.0f);
    EXPECT_FALSE(prefs_.HasKey("timer_hatTimer"));
    EXPECT_TRUE(prefs_.HasKey("n_timer_hatTimer"));
    EXPECT_TRUE(Stats::HasTimer("hatTimer"));
}

TEST_F(StatsTest, DaysCountFromTheFirstStartDate) {
    // Starts over close to midnight. The run from SetUp never touched the profile, so the
    // first-start date is still open and is taken from this one.
    Restart(DateTime(2026, 3, 10, 23, 59, 0), 5000);
    EXPECT_EQ(Stats::DaysFromStart(), 0);
    EXPECT_EQ(prefs_.GetString("n_first_start_day", ""), DateTime(2026, 3, 10).ToTickString());

    // Next start two minutes later, past midnight.
    Restart(DateTime(2026, 3, 11, 0, 1, 0), 5120);
    // Calendar dates are counted, not spans of 24 hours, so two minutes across midnight make one
    // day. The uptime grew by the same 120 seconds as the device clock, so the start is not taken
    // for a reboot.
    EXPECT_EQ(Stats::DaysFromStart(), 1);
    EXPECT_EQ(Stats::DaysBetweenStart(), Stats::DaysFromStart());
    EXPECT_EQ(prefs_.GetString("n_first_start_day", ""), DateTime(2026, 3, 10).ToTickString());

    clock_->Advance(2 * 86400);
    EXPECT_EQ(Stats::DaysFromStart(), 3);

    // Wiping the store does not move the first-start date of this process.
    PlayerPrefs::DeleteAll();
    EXPECT_EQ(Stats::DaysFromStart(), 3);
}

TEST_F(StatsTest, TheFirstStartIsFixedWhenTheProfileIsFirstUsed) {
    Restart(DateTime(2026, 5, 1, 8, 0, 0), 100);
    EXPECT_FALSE(prefs_.HasKey("n_first_start_day"));  // nothing used the profile yet
    // The result is not needed: reading one property is enough to create the profile and fix the
    // date.
    Stats::coins();
    EXPECT_EQ(prefs_.GetString("n_first_start_day", ""), DateTime(2026, 5, 1).ToTickString());
    // A legacy first-start text is carried over.
    Restart(DateTime(2026, 5, 1, 8, 0, 0), 200);
    // The old key has to be put in place before the profile is used in this run, because the date
    // is settled at that first use and then kept in memory. From 20 April to 1 May is 11 days.
    prefs_.DeleteKey("n_first_start_day");
    prefs_.SetString("first_start_day", "04/20/2026 00:00:00");
    EXPECT_EQ(Stats::DaysFromStart(), 11);
    EXPECT_FALSE(prefs_.HasKey("first_start_day"));
}

TEST_F(StatsTest, TempVarsLiveInMemoryOnly) {
    EXPECT_FALSE(Stats::GetTempVar("t").has_value());
    EXPECT_EQ(Stats::GetTempVarInt("t", 4), 4);
    Stats::SetTempVar("t", 1);
    Stats::SetTempVar("t", 2);
    EXPECT_EQ(Stats::GetTempVarInt("t", 4), 2);
    Stats::SetTempVar("s", std::string("text"));
    // A variable of another type reads as the default, not as an error.
    EXPECT_EQ(Stats::GetTempVarInt("s", 4), 4);
    EXPECT_EQ(std::get<std::string>(*Stats::GetTempVar("s")), "text");
    EXPECT_FALSE(prefs_.HasKey("t"));
    Restart(clock_->LocalNow(), clock_->UptimeSeconds());
    EXPECT_FALSE(Stats::GetTempVar("t").has_value());
}

TEST_F(StatsTest, RemoteReadsGoThroughTheServiceWithDefaults) {
    const auto file =
        std::filesystem::temp_directory_path() / ("liftoff_stats_remote_" + std::to_string(getpid()));
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Start opens the file.
    std::ofstream(file)
        << R"({"upgrade_price_jump": 300, "upgrade_coeff_jump": 2.5, "reward_upgrade_on": false,
                               "url_instargam": "https://example.org/p", "jewels_сhar_2": 90, "shop_visible_level": "x"})";
    Stats::Instance();
    remote_.Start(file.string(), "");
    std::filesystem::remove(file);

    EXPECT_EQ(Stats::GetRemoteInt("upgrade_price_jump", 250), 300);
    EXPECT_EQ(Stats::GetRemoteFloat("upgrade_coeff_jump", 2.1f), 2.5f);
    EXPECT_FALSE(Stats::GetRemoteBool("reward_upgrade_on", true));
    EXPECT_EQ(Stats::GetRemoteStr("url_instargam", "d"), "https://example.org/p");
    // The c in this key is the Cyrillic letter, as in the JSON above; the next line looks the same
    // but uses the Latin one, which has no entry.
    EXPECT_EQ(Stats::GetRemoteInt("jewels_сhar_2", 40), 90);
    EXPECT_EQ(Stats::GetRemoteInt("jewels_char_2", 40), 40);  // Latin c: the catalogue price stays
    EXPECT_EQ(Stats::GetRemoteInt("shop_visible_level", 3), 3);
    EXPECT_EQ(Stats::GetRemoteInt("reward_btn_delay", 300), 300);

    // The completion event reaches the profile's handler exactly once.
    Stats::ResetInstance();
    Stats::Instance();
    remote_.Pump();
    EXPECT_EQ(LogCount("RemoteSettings COMPLETED ++ !! resp 200 Updt True fromServTrue"), 1);
}

TEST_F(StatsTest, CompletionLineWritesTheBoolsAsWords) {
    Stats::RemoteSettingsCompleted(false, false, 404);
    EXPECT_EQ(LogCount("RemoteSettings COMPLETED ++ !! resp 404 Updt False fromServFalse"), 1);
}

}  // namespace
