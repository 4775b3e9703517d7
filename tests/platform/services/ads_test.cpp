/*
 * Drives AdMediation on a simulated clock, so nothing waits in real time: loading, showing and
 * closing are requested by calls, and the events that answer them come from a later Tick. Recorder
 * turns those events into short strings stamped with the network's time. Net joins a network, its
 * Recorder and a 50 ms frame counter, and hands them over initialised at 0.5 s. The usual path is
 * to load a unit, step to the answer, show the ad, close it and compare the whole list of strings,
 * which checks order and timing together. An expected time is the call time plus the configured
 * duration, or the next frame when there is no duration.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/services/AdMediation.h"
#include "support/CountingAllocator.h"

using engine::AdMediation;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Initialisation completes with this 86-character key, while the key "short" never gets that far.
const std::string kKey(86, 'k');
const std::string kUnit = "0123456789abcdef";
// Differs from kUnit within its first four characters, because Recorder prints just that prefix
// ("0123" against "fedc"); units that share it could not be told apart in the expected lists.
const std::string kOther = "fedcba9876543210";

// Every event of the network as "what unit @time", in the order they arrive.
struct Recorder {
    // The handlers capture this, so a Recorder has to stay at one address while the network can
    // still raise events. A copied or moved one would leave them writing to the old object.
    explicit Recorder(AdMediation& n) : net(n) {
        n.OnSdkInitialized += [this](const AdMediation::SdkConfiguration&) { Add("init", ""); };
        n.OnRewardedAdLoaded +=
            [this](const std::string& u, const AdMediation::AdInfo&) { Add("loaded", u); };
        n.OnRewardedAdLoadFailed += [this](const std::string& u, const AdMediation::ErrorInfo& e) {
            Add("failed(" + std::to_string(e.Code) + ")", u);
        };
        n.OnRewardedAdDisplayed +=
            [this](const std::string& u, const AdMediation::AdInfo&) { Add("displayed", u); };
        n.OnRewardedAdDisplayFailed +=
            [this](const std::string& u, const AdMediation::ErrorInfo& e, const AdMediation::AdInfo&) {
                Add("display_failed(" + std::to_string(e.Code) + ")", u);
            };
        n.OnRewardedAdReceivedReward += [this](const std::string& u, const AdMediation::Reward&,
                                               const AdMediation::AdInfo&) { Add("reward", u); };
        n.OnRewardedAdHidden +=
            [this](const std::string& u, const AdMediation::AdInfo&) { Add("hidden", u); };
        n.OnAdRevenuePaid += [this](const std::string& u, const AdMediation::AdInfo& a) {
            Add("revenue", u);
            // Revenue and network name are pushed together, so index i in both lists means the
            // same payment; the house ad test relies on this.
            revenues.push_back(a.Revenue);
            networks.push_back(a.NetworkName);
        };
    }
    // Builds one entry, such as "loaded 0123 @2.00" or, with an empty unit, "init @0.30". Two
    // decimals are enough to tell 0.05 s frames apart.
    void Add(const std::string& what, const std::string& unit) {
        char t[32];
        std::snprintf(t, sizeof t, "%.2f", net.now());
        events.push_back(what + (unit.empty() ? "" : " " + unit.substr(0, 4)) + " @" + t);
    }
    AdMediation& net;
    std::vector<std::string> events;
    std::vector<double> revenues;
    std::vector<std::string> networks;
};

// A network with the given settings, started and stepped past its initialisation.
struct Net {
    // The fixed default seed makes the random draws repeat from run to run. Tests that need a
    // certain outcome also set its chance to 0 or 1 in the spec.
    explicit Net(const std::string& spec, std::uint64_t seed = 7) : net(seed), rec(net) {
        std::string err;
        AdMediation::Settings s;
        EXPECT_TRUE(AdMediation::ParseSettings(spec, s, err)) << err;
        net.settings(s);
        net.SetSdkKey(kKey);
        net.InitializeSdk();
        // Ten frames are enough for the initialisation to finish, so loads made by a test start at
        // 0.5 s and get their first possible answer at 0.55 s.
        StepTo(0.5);
        // Drops the "init" entry, so that expected lists begin with the test's own events.
        rec.events.clear();
    }
    // Steps the clock in 50 ms frames up to `t` (frame times are k/20 s, exact in binary).
    void StepTo(double t) {
        // Stops at the last frame not after t, and does nothing if t has already passed. The small
        // tolerance keeps rounding in a sum such as 0.5 + 1.5 - 0.05 from losing the final frame.
        // From frame 10, a target of 0.6 runs frames 11 and 12.
        while ((frame + 1) / 20.0 <= t + 1e-9) {
            ++frame;
            now = frame / 20.0;
            net.Tick(now);
        }
    }
    // Must stay declared before rec: members are built in declaration order, and rec subscribes to
    // this network in its constructor.
    AdMediation net;
    Recorder rec;
    long frame = 0;
    double now = 0;
};

TEST(AdMediationSettings, ParsesEntriesAndRejectsBadOnesWithDefaults) {
    struct Case {
        const char* text;
        bool ok;
        const char* errorMentions;
    };
    // Covers ranges, number syntax and structure. "nan" has its own case because comparisons with
    // NaN are false, so a check for "below 0 or above 1" alone would let it through. "test" has to
    // stand alone, while a key such as "fill" needs a value.
    const Case cases[] = {
        {"", true, ""},
        {"fill=0.5,load=2,fail=0", true, ""},
        {" fill = 0.25 , video=3 ,country=DE", true, ""},
        {"test", true, ""},
        {"fill=1.5", false, "fill"},
        {"load=-1", false, "load"},
        {"video=0", false, "video"},
        {"fail=abc", false, "fail"},
        {"fill=nan", false, "fill"},
        {"fill=0.5,fill=0.6", false, "twice"},
        {"speed=3", false, "speed"},
        {"fill", false, "fill"},
        {"fill=0.5,,load=1", false, "empty"},
        {"test,fill=0.5", false, "test"},
        {"country=de", false, "country"},
        {"load=1.5x", false, "load"},
    };
    for (const auto& c : cases) {
        AdMediation::Settings s;
        s.fill = 0.123f;  // must be replaced either way
        std::string err;
        EXPECT_EQ(AdMediation::ParseSettings(c.text, s, err), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_THAT(err, HasSubstr(c.errorMentions)) << c.text;
            // Comparing descriptions checks the described settings at once: after an error nothing
            // from the valid part of the text may remain, as with "fill=0.5,fail=abc".
            EXPECT_EQ(AdMediation::Describe(s), AdMediation::Describe(AdMediation::Settings{})) << c.text;
        } else {
            EXPECT_TRUE(err.empty()) << c.text;
        }
    }
    AdMediation::Settings s;
    std::string err;
    ASSERT_TRUE(AdMediation::ParseSettings(" fill = 0.25 , video=3 ,country=DE", s, err));
    EXPECT_FLOAT_EQ(s.fill, 0.25f);
    EXPECT_FLOAT_EQ(s.video, 3.0f);
    EXPECT_FLOAT_EQ(s.load, 1.5f);  // untouched keys keep their defaults
    EXPECT_EQ(s.country, "DE");
    ASSERT_TRUE(AdMediation::ParseSettings("test", s, err));
    EXPECT_TRUE(s.test);
}

TEST(AdMediation, InitialisesOnlyWithAWellFormedKeyAndAfterAMoment) {
    AdMediation net(1);
    Recorder rec(net);
    net.SetSdkKey("short");
    net.InitializeSdk();
    // Tick takes the absolute time, not a step. Five seconds is far beyond the 0.3 s at which the
    // second network below is ready, so the bad key is what holds this one back.
    net.Tick(5);
    EXPECT_FALSE(net.IsInitialized());
    EXPECT_TRUE(rec.events.empty());

    AdMediation good(1);
    Recorder rec2(good);
    good.SetSdkKey(kKey);
    good.InitializeSdk();
    EXPECT_FALSE(good.IsInitialized());  // never inside the call
    good.Tick(0.1);
    EXPECT_FALSE(good.IsInitialized());
    good.Tick(0.3);
    EXPECT_TRUE(good.IsInitialized());
    EXPECT_THAT(rec2.events, ElementsAre("init @0.30"));
}

TEST(AdMediation, LoadsTakeTheConfiguredTimeAndFailWithTheirCode) {
    struct Case {
        const char* spec;
        const char* outcome;
    };
    // Chances of 0 and 1 take the luck out of each case. The second row also has fill=1, which
    // shows that a network failure outweighs an available ad. With load=0 the answer still waits
    // for the next frame, at 0.55.
    const Case cases[] = {
        {"fill=1,fail=0,load=1.5", "loaded 0123 @2.00"},
        {"fill=1,fail=1,load=1.5", "failed(-1001) 0123 @2.00"},
        {"fill=0,fail=0,load=1.5", "failed(204) 0123 @2.00"},
        {"fill=1,fail=0,load=0", "loaded 0123 @0.55"},
    };
    for (const auto& c : cases) {
        Net n(c.spec);
        n.net.LoadRewardedAd(kUnit);
        // One frame before the answer is due: with load=1.5 this is 1.95 s. With load=0 the target
        // 0.45 is already past, so no frame runs and the check falls directly after the call.
        n.StepTo(0.5 + n.net.settings().load - 0.05);
        EXPECT_FALSE(n.net.IsRewardedAdReady(kUnit)) << c.spec;
        n.StepTo(3);
        EXPECT_THAT(n.rec.events, ElementsAre(c.outcome)) << c.spec;
        EXPECT_EQ(n.net.IsRewardedAdReady(kUnit), std::string(c.outcome).starts_with("loaded")) << c.spec;
    }
}

// A load answered in the middle of a run allocates nothing without a trace, once its unit has
// been loaded before: the job, the ad's details and the events reuse what the first made.
TEST(AdMediation, AnsweringALoadOfAKnownUnitAllocatesNothing) {
    if (!engine::AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    AdMediation net(3);
    std::string err;
    AdMediation::Settings s;
    ASSERT_TRUE(AdMediation::ParseSettings("fill=1,fail=0,load=1", s, err)) << err;
    net.settings(s);
    net.SetSdkKey(kKey);
    net.InitializeSdk();
    // A plain counter is used instead of a Recorder, whose strings and growing lists would
    // themselves allocate and spoil the count.
    int loaded = 0;
    net.OnRewardedAdLoaded += [&loaded](const std::string&, const AdMediation::AdInfo&) { ++loaded; };
    double now = 0;
    auto cycle = [&] {  // a load, answered; then the ad is shown and closed at once
        net.LoadRewardedAd(kUnit);
        // Thirty frames make 1.5 s, which covers the 1 s load.
        for (int i = 0; i < 30; ++i) net.Tick(now += 0.05);
    };
    for (int i = 0; i < 20; ++i) net.Tick(now += 0.05);
    cycle();
    // The first ad has to be used up, since a load for a unit that is already ready is ignored and
    // the measured cycle would then do no work.
    net.ShowRewardedAd(kUnit, "p");
    net.CloseAd();
    for (int i = 0; i < 10; ++i) net.Tick(now += 0.05);
    ASSERT_FALSE(net.IsRewardedAdReady(kUnit));
    // Counting starts after the warm-up cycle and the close, so what those allocate is left out.
    testsupport::AllocationCount count;
    cycle();
    EXPECT_EQ(count.count(), 0);
    EXPECT_EQ(loaded, 2);
    EXPECT_TRUE(net.IsRewardedAdReady(kUnit));
}

TEST(AdMediation, RefusesLoadsItCannotServeAndIgnoresDuplicates) {
    AdMediation cold(1);
    Recorder rec(cold);
    // The refusal is an event too: it arrives with the next Tick, although InitializeSdk was never
    // called.
    cold.LoadRewardedAd(kUnit);  // before initialisation
    cold.Tick(0.01);
    EXPECT_THAT(rec.events, ElementsAre("failed(-5) 0123 @0.01"));

    Net n("fill=1,fail=0,load=1");
    n.net.LoadRewardedAd("0123456789ABCDEF");  // upper case is not an ad unit id
    n.net.LoadRewardedAd(kUnit);
    n.net.LoadRewardedAd(kUnit);  // already loading
    n.StepTo(2);
    n.net.LoadRewardedAd(kUnit);  // already ready
    n.StepTo(4);
    // Three loads of the same unit give one "loaded" entry. The refused unit prints the same
    // prefix, so its error code is what identifies it.
    EXPECT_THAT(n.rec.events, ElementsAre("failed(-5601) 0123 @0.55", "loaded 0123 @1.50"));
}

TEST(AdMediation, AWatchedVideoReportsDisplayRevenueRewardAndHideInOrder) {
    Net n("fill=1,fail=0,load=1,video=5,house=0,rev=0.01");
    n.net.LoadRewardedAd(kUnit);
    n.StepTo(1.5);
    n.net.ShowRewardedAd(kUnit, "x2_gameover");
    ASSERT_NE(n.net.overlay(), nullptr);
    EXPECT_FALSE(n.net.IsRewardedAdReady(kUnit));  // used up by the show
    n.StepTo(4);
    // Playback counts from the displayed event, not from the show call: 1.55 + 5 = 6.55, and at
    // 4.00 that leaves 2.55.
    EXPECT_NEAR(n.net.overlay()->secondsLeft, 2.55, 1e-6);
    EXPECT_FALSE(n.net.overlay()->rewardEarned);
    n.StepTo(8);
    ASSERT_NE(n.net.overlay(), nullptr);  // waits for the close button
    EXPECT_TRUE(n.net.overlay()->rewardEarned);
    // The overlay is closed between frames at 8.00, so "hidden" carries the time of the following
    // frame, 8.05.
    n.net.CloseAd();
    n.StepTo(8.05);
    EXPECT_EQ(n.net.overlay(), nullptr);
    EXPECT_THAT(n.rec.events, ElementsAre("loaded 0123 @1.50", "displayed 0123 @1.55", "revenue 0123 @1.55",
                                          "reward 0123 @6.55", "hidden 0123 @8.05"));
    ASSERT_EQ(n.rec.revenues.size(), 1u);
    EXPECT_GT(n.rec.revenues[0], 0.0);
    EXPECT_EQ(n.rec.networks[0], "demo_network");
}

TEST(AdMediation, ClosingBeforeTheEndSkipsTheReward) {
    struct Case {
        const char* name;
        double closeAt;  // < 0: close right after the show call, before the displayed event
    };
    for (const Case c : {Case{"mid-video", 3.0}, Case{"before displayed", -1}}) {
        Net n("fill=1,fail=0,load=1,video=5");
        n.net.LoadRewardedAd(kUnit);
        n.StepTo(1.5);
        n.net.ShowRewardedAd(kUnit);
        if (c.closeAt < 0)
            n.net.CloseAd();
        else
            n.StepTo(c.closeAt);
        // In the second case this is a repeated close, which must not add another "hidden".
        n.net.CloseAd();
        // Runs well past 6.55, when the video would have ended, so a late reward would be caught.
        n.StepTo(20);
        EXPECT_EQ(n.net.overlay(), nullptr) << c.name;
        std::vector<std::string> kinds;
        for (auto& e : n.rec.events) kinds.push_back(e.substr(0, e.find(' ')));
        EXPECT_THAT(kinds, ElementsAre("loaded", "displayed", "revenue", "hidden")) << c.name;
    }
}

TEST(AdMediation, ScriptAnswersCloseEarlyOrWatchAndAutoCloseEndsAWatchedVideo) {
    Net n("fill=1,fail=0,load=1,video=2");
    n.net.autoCloseAfter(0.5);
    // The answer is used up by one video. The ad closes in the frame that displays it, with no
    // reward, and the second video needs an answer of its own.
    n.net.AnswerVideo(false);  // given before the video: applies to the next one
    n.net.LoadRewardedAd(kUnit);
    n.StepTo(1.5);
    n.net.ShowRewardedAd(kUnit);
    n.StepTo(2);
    EXPECT_THAT(n.rec.events, ElementsAre("loaded 0123 @1.50", "displayed 0123 @1.55", "revenue 0123 @1.55",
                                          "hidden 0123 @1.55"));
    n.rec.events.clear();
    n.net.AnswerVideo(false);
    n.net.AnswerVideo(true);  // the later answer wins
    n.net.LoadRewardedAd(kUnit);
    n.StepTo(3);
    n.net.ShowRewardedAd(kUnit);
    n.StepTo(10);
    // Loaded at 2 + 1 = 3.00, displayed one frame later, rewarded after the 2 s video at 5.05 and
    // closed by the 0.5 s auto-close at 5.55.
    EXPECT_THAT(n.rec.events, ElementsAre("loaded 0123 @3.00", "displayed 0123 @3.05", "revenue 0123 @3.05",
                                          "reward 0123 @5.05", "hidden 0123 @5.55"));
}

TEST(AdMediation, ShowsThatCannotDisplayReportADisplayFailure) {
    Net n("fill=1,fail=0,load=1,video=5");
    n.net.ShowRewardedAd(kUnit);  // nothing loaded
    n.net.LoadRewardedAd(kUnit);
    n.net.LoadRewardedAd(kOther);
    n.StepTo(1.5);
    n.net.ShowRewardedAd(kUnit);
    n.net.ShowRewardedAd(kOther);  // one overlay at a time
    n.StepTo(1.6);
    EXPECT_THAT(n.rec.events,
                ElementsAre("display_failed(-24) 0123 @0.55", "loaded 0123 @1.50", "loaded fedc @1.50",
                            "displayed 0123 @1.55", "revenue 0123 @1.55", "display_failed(-23) fedc @1.55"));

    Net broken("fill=1,fail=0,load=1,dfail=1");
    broken.net.LoadRewardedAd(kUnit);
    broken.StepTo(1.5);
    broken.net.ShowRewardedAd(kUnit);
    broken.StepTo(2);
    EXPECT_EQ(broken.net.overlay(), nullptr);
    // A failed display still uses up the loaded ad, so a new load is needed before another show.
    EXPECT_FALSE(broken.net.IsRewardedAdReady(kUnit));
    EXPECT_THAT(broken.rec.events, ElementsAre("loaded 0123 @1.50", "display_failed(-4205) 0123 @1.55"));
}

TEST(AdMediation, OutcomesFollowTheSeedAndHouseAdsPayNothing) {
    auto run = [](std::uint64_t seed) {
        Net n("fill=0.6,fail=0.2,load=0.1,video=0.1,house=0.5", seed);
        // With a 0.1 s video and no delay before closing, a shown ad is over within the 0.5 s
        // round, and the next show finds no overlay in its way.
        n.net.autoCloseAfter(0);
        for (int i = 0; i < 60; ++i) {
            // Showing comes before loading, because a load is ignored while the unit still has a
            // ready ad.
            if (n.net.IsRewardedAdReady(kUnit)) n.net.ShowRewardedAd(kUnit);
            n.net.LoadRewardedAd(kUnit);
            n.StepTo(n.now + 0.5);
        }
        return std::make_pair(n.rec.events,
                              n.rec.networks.size() == n.rec.revenues.size()
                                  ? std::make_pair(n.rec.networks, n.rec.revenues)
                                  : std::make_pair(std::vector<std::string>{}, std::vector<double>{}));
    };
    const auto a = run(11), b = run(11), c = run(12);
    EXPECT_EQ(a.first, b.first);
    EXPECT_NE(a.first, c.first);
    int fills = 0, noFill = 0, network = 0;
    for (auto& e : a.first) {
        fills += e.starts_with("loaded");
        noFill += e.starts_with("failed(204)");
        network += e.starts_with("failed(-1001)");
    }
    // These counts make sure that the 60 rounds really reached each outcome; otherwise the
    // comparison of runs could pass on a list with little in it.
    EXPECT_GT(fills, 0);
    EXPECT_GT(noFill, 0);
    EXPECT_GT(network, 0);
    const auto& [networks, revenues] = a.second;
    ASSERT_FALSE(networks.empty());
    bool sawHouse = false, sawPaid = false;
    for (std::size_t i = 0; i < networks.size(); ++i) {
        if (networks[i] == "house_ads") {
            sawHouse = true;
            EXPECT_EQ(revenues[i], 0.0);
        } else {
            sawPaid = true;
            EXPECT_GT(revenues[i], 0.0);
        }
    }
    EXPECT_TRUE(sawHouse);
    EXPECT_TRUE(sawPaid);
}

TEST(AdMediation, WritesAdTraceLines) {
    const auto path =
        std::filesystem::temp_directory_path() / ("ads_trace_" + std::to_string(::getpid()) + ".jsonl");
    // Opened before the Net is built, because "init" is raised in its constructor and is expected
    // as the first trace line.
    ASSERT_TRUE(engine::Trace::Open(path.string()));
    {
        Net n("fill=1,fail=0,load=1,video=1");
        n.net.LoadRewardedAd(kUnit);
        n.StepTo(1.5);
        n.net.ShowRewardedAd(kUnit);
        n.StepTo(3);
        n.net.CloseAd();
        n.StepTo(3.1);
        n.net.LoadRewardedAd(kOther);
        // Changed while the load is pending. The expected "failed" shows that the outcome follows
        // the settings in force after the call, since the earlier fill=1,fail=0 would have loaded.
        n.net.settings(AdMediation::Settings{false, 0, 1, 0});
        n.StepTo(5);
    }
    // Closed before reading, so that the lines are complete in the file.
    engine::Trace::Close();
    std::ifstream in(path);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        // The trace may hold other kinds of line, so just the "ad" ones are kept.
        if (j["ev"] == "ad") events.push_back(j["event"].get<std::string>());
    }
    std::filesystem::remove(path);
    EXPECT_THAT(events, ElementsAre("init", "load", "loaded", "shown", "revenue", "reward", "hidden", "load",
                                    "failed"));
}

}  // namespace
