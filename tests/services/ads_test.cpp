/*
 * Drives rewarded videos through the game's ad wrappers against a simulated network, whose
 * behaviour comes from a string such as "fill=1,fail=0,load=1,video=5". A typical test builds a
 * ServicesScene, gives consent and initialises through Start, shows a video and steps the clock
 * past the moments of interest. Results arrive by several routes: the reward callback, the static
 * shown and hidden events, the stored impression count, and the trace and analytics files. The
 * wrappers keep static state, so the fixture holds a Profile for each test and the scene lives
 * inside the test body, ending before the directory is removed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ServicesTestScene.h"
#include "platform/input/ScriptHooks.h"
#include "platform/services/AdMediation.h"
#include "services/ADs.h"
#include "services/ADs_Applovin.h"
#include "services/AdDebuggerOverlay.h"
#include "services/AdOverlay.h"
#include "services/Analytics.h"
#include "services/CoreConfig.h"
#include "services/FireBaseMan.h"

using servicestest::ServicesScene;
using ::testing::ElementsAre;

namespace {

// Records the results of the static shown and hidden events in order, so a test can check both how
// often they fired and with what value.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = servicestest::FreshDir("ads");
        // The ids are kept because these events are static and outlive the fixture, while the
        // listeners capture this. TearDown must remove them or a later test would call into a
        // destroyed object.
        shownId = ADs::_AdShown.AddListener([this](bool r) { shown.push_back(r); });
        hiddenId = ADs::_AdHidden.AddListener([this](bool r) { hidden.push_back(r); });
    }
    void TearDown() override {
        ADs::_AdShown.RemoveListener(shownId);
        ADs::_AdHidden.RemoveListener(hiddenId);
        std::filesystem::remove_all(dir);
    }
    // Starts advertising as the UI hub does when the consent flow has finished.
    void Start(ServicesScene& s) {
        // Consent is given before Init. Initialising takes about 0.3 s and a load takes the
        // scene's load time, so with load=1 a video is ready after roughly 1.3 s, well inside the
        // 10 s limit.
        ADs::UserConsent(true);
        ADs::Init(ADType::Rewarded, true, [this] { ++inits; });
        ASSERT_TRUE(s.StepUntil([] { return ADs::HasRewardedVideo(); }, 10));
    }
    // Reads the stored count, 0 when nothing was written yet. It rises when a video reaches its
    // end, not when it appears.
    static int Impressions() { return Stats::GetParamInt("ad_impr_rewarded", 0); }

    servicestest::Profile profile;
    std::filesystem::path dir;
    std::vector<bool> shown, hidden;
    engine::Event<bool>::Id shownId = 0, hiddenId = 0;
    int inits = 0;
};

// Follows one five-second video: the checks fall at about 0.1, 4.9, 5.2 and 5.8 s after the show,
// on either side of the end at 5 s and the close at 5.5 s.
TEST_F(AdsTest, AWatchedVideoRewardsOnceInsideTheCloseAndLoadsTheNext) {
    ServicesScene s(dir, "fill=1,fail=0,load=1,video=5");
    EXPECT_FALSE(ADs::HasRewardedVideo());
    Start(s);
    // Adding 100 makes a second completion callback visible: inits would then be 100 or 101
    // instead of 1.
    ADs::Init(ADType::Rewarded, true, [this] { inits += 100; });  // once per process
    s.Step(1);
    EXPECT_EQ(inits, 1);
    EXPECT_TRUE(ADs_Applovin::_initializedCore);

    int rewards = 0;
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++rewards; }));
    EXPECT_FALSE(ADs::HasRewardedVideo());  // the loaded video is in use
    s.Step(0.1);
    EXPECT_THAT(shown, ElementsAre(true));
    s.Step(4.8);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Impressions(), 0);
    s.Step(0.3);  // the end: the reward is earned, the callback waits for the close
    EXPECT_EQ(Impressions(), 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(hidden.empty());
    s.Step(0.6);  // the headless overlay closes half a second after the end
    EXPECT_EQ(rewards, 1);
    EXPECT_THAT(hidden, ElementsAre(true));
    EXPECT_FALSE(ADs_Applovin::_rewardedFinished);
    EXPECT_TRUE(s.StepUntil([] { return ADs::HasRewardedVideo(); }, 2));  // the next one is loaded
    // Ten more seconds with the next video loaded show that the reward and the impression are not
    // repeated.
    s.Step(10);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(Impressions(), 1);
}

// The first video is closed after 2 of its 5 seconds, which still fires the hidden event with true
// but earns nothing. Its callback must not be paid later by the second video, because the second
// show replaces it.
TEST_F(AdsTest, AVideoClosedEarlyGrantsNothingAndOnlyTheLatestCallbackIsRewarded) {
    ServicesScene s(dir, "fill=1,fail=0,load=1,video=5");
    Start(s);
    int first = 0, second = 0;
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++first; }));
    s.Step(2);
    engine::ScriptHooks::Ad(false);  // the script's "ad-close"
    s.Step(0.1);
    EXPECT_THAT(hidden, ElementsAre(true));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Impressions(), 0);

    ASSERT_TRUE(s.StepUntil([] { return ADs::HasRewardedVideo(); }, 3));
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++second; }));
    // Six seconds cover the five-second video and the close half a second later. The next load has
    // then run for about half of its one second, so the following show is refused.
    s.Step(6);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(Impressions(), 1);
    EXPECT_FALSE(ADs::ShowRewardedVideo([&](int) { first += 10; }));  // nothing ready: keeps the callback
    EXPECT_TRUE(static_cast<bool>(ADs::_RewardedCompleted));
}

TEST_F(AdsTest, TheOverlayCountsDownAndItsCloseButtonForfeitsTheReward) {
    ServicesScene s(dir, "fill=1,fail=0,load=1,video=5");
    Start(s);
    auto* overlay = s.root->GetComponentInChildren<AdOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->screen()->activeSelf());
    int rewards = 0;
    ASSERT_TRUE(ADs::ShowRewardedVideo([&](int) { ++rewards; }));
    // 1.05 s is 63 frames, leaving 3.95 s of the video, which the overlay displays as 4.
    s.Step(1.05);
    EXPECT_TRUE(overlay->screen()->activeSelf());
    EXPECT_EQ(overlay->countdownText(), "Reward in 4 s");
    EXPECT_TRUE(engine::ScriptHooks::Click("Services/UI/AdVideo/Screen/Close"));
    s.Step(0.1);
    EXPECT_FALSE(overlay->screen()->activeSelf());
    EXPECT_THAT(hidden, ElementsAre(true));
    // Steps beyond the point where the video would have ended, to show that no reward arrives
    // late.
    s.Step(6);
    EXPECT_EQ(rewards, 0);
}

// With fill=0 each load fails after its 0.5 s. The first unit loads at 0.3 and fails at 0.8, so
// its check comes at 2.8; the second fails at 0.9 and is already in the list by then. The same
// cycle repeats 2.5 s later, and the run stops near 6.4 s, before a third round of reloads.
TEST_F(AdsTest, FailedLoadsAreRetriedTwoSecondsLaterInRealTime) {
    ServicesScene s(dir, "fill=0,fail=0,load=0.5", "", true, true);
    ADs::Init(ADType::Rewarded, true, nullptr);
    s.Step(0.4);                                                // initialised at 0.3 s: the first load starts
    ADs_Applovin::Cache(ADType::Rewarded, "00000000000000bb");  // a second unit, 0.1 s later
    engine::Time::timeScale = 0;                                // a paused game does not stop the retries
    s.Step(6);
    // Time scale is global, so it is put back before the checks.
    engine::Time::timeScale = 1;
    struct At {
        std::string unit;
        double t;
    };
    std::vector<At> loads, failures;
    for (auto& j : s.Traced("ad")) {
        if (j["event"] != "load" && j["event"] != "failed") continue;
        // The unit is cut to what follows its first 14 characters, which turns the second id into
        // "bb". The time is taken from the real-time field, as game time stood still.
        At a{j["unit"].get<std::string>().substr(14), j["rt"].get<double>()};
        (j["event"] == "load" ? loads : failures).push_back(a);
    }
    // Both failures within 2 s are reloaded together by the first check; the second check
    // finds the list empty. Times are within a few frames.
    const std::string r = CoreConfig::RewardedAdUnitId.substr(14);
    auto expect = [](const std::vector<At>& got, const std::vector<At>& want, const char* what) {
        // Stops on a wrong count before the loop indexes got by the length of want.
        ASSERT_EQ(got.size(), want.size()) << what;
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].unit, want[i].unit) << what << " " << i;
            EXPECT_NEAR(got[i].t, want[i].t, 0.07) << what << " " << i;
        }
    };
    expect(loads, {{r, 0.3}, {"bb", 0.4}, {r, 2.8}, {"bb", 2.8}, {r, 5.3}, {"bb", 5.3}}, "loads");
    expect(failures, {{r, 0.8}, {"bb", 0.9}, {r, 3.3}, {"bb", 3.3}, {r, 5.8}, {"bb", 5.8}}, "failures");
    EXPECT_FALSE(ADs::HasRewardedVideo());
}

// The show returns true because a loaded video was there; the failure comes afterwards. Neither
// event fires, and the second load in the trace follows within 0.1 s, without the two-second wait
// of a failed load.
TEST_F(AdsTest, ADisplayFailureReloadsAtOnceAndRewardsNothing) {
    ServicesScene s(dir, "fill=1,fail=0,load=1,dfail=1", "", true, true);
    Start(s);
    int rewards = 0;
    EXPECT_TRUE(ADs::ShowRewardedVideo([&](int) { ++rewards; }));
    s.Step(0.1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(hidden.empty());
    EXPECT_EQ(rewards, 0);
    std::vector<std::string> events;
    for (auto& j : s.Traced("ad")) events.push_back(j["event"].get<std::string>());
    EXPECT_THAT(events, ElementsAre("init", "load", "loaded", "display_failed", "load"));
}

// No frame is stepped: the callback runs inside ShowRewardedVideo with the value 0, and the
// mediation layer has no overlay to show.
TEST_F(AdsTest, TestModeRewardsSynchronouslyWithoutTheNetwork) {
    ServicesScene s(dir, "test");
    EXPECT_TRUE(ADs::testMode);
    EXPECT_TRUE(ADs::HasRewardedVideo());
    std::vector<int> got;
    EXPECT_TRUE(ADs::ShowRewardedVideo([&](int v) { got.push_back(v); }));
    EXPECT_THAT(got, ElementsAre(0));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(engine::AdMediation::Instance().overlay(), nullptr);
}

// Runs a paying ad and a house ad through the same steps. The house ad earns 0, so it sends no
// purchase event, yet its ad_revenue event is still written.
TEST_F(AdsTest, RevenueGoesToAnalyticsWhenPaidAndToAttributionAlways) {
    struct Case {
        const char* ads;
        bool purchase;
    };
    for (const Case c : {Case{"fill=1,fail=0,load=1,video=1,house=0", true},
                         Case{"fill=1,fail=0,load=1,video=1,house=1", false}}) {
        // A directory for each case keeps the events of the first out of the counts of the second.
        // The inner block ends the scene before its directory is deleted.
        const auto caseDir = servicestest::FreshDir("revenue");
        {
            ServicesScene s(caseDir, c.ads);
            // Both analytics services are initialised and the user id is set before the ad plays,
            // so the events it causes are accepted.
            FireBaseMan::Instance().Init();
            Analytics::Initialize();
            Analytics::SetUserId("player-7");
            Start(s);
            ASSERT_TRUE(ADs::ShowRewardedVideo([](int) {}));
            s.Step(3);
            std::vector<nlohmann::ordered_json> purchases, revenues;
            for (auto& j : s.Lines()) {
                if (j["call"] != "event") continue;
                if (j["name"] == "purchase") purchases.push_back(j);
                if (j["name"] == "ad_revenue") revenues.push_back(j);
            }
            ASSERT_EQ(purchases.size(), c.purchase ? 1u : 0u) << c.ads;
            ASSERT_EQ(revenues.size(), 1u) << c.ads;
            const auto& p = revenues[0]["params"];
            EXPECT_EQ(p["mediation_network"], "applovin_max");
            EXPECT_EQ(p["currency"], "USD");
            // Compared as text, so the order of the keys counts as well as their values.
            EXPECT_EQ(p["additional"].dump(), R"({"country":"US","ad_unit":")" +
                                                  CoreConfig::RewardedAdUnitId +
                                                  R"(","ad_type":"REWARDED"})");
            if (c.purchase) {
                const auto& q = purchases[0]["params"];
                // The ordered JSON type keeps insertion order, so this checks the order in which
                // the parameters were sent.
                std::vector<std::string> keys;
                for (auto it = q.begin(); it != q.end(); ++it) keys.push_back(it.key());
                EXPECT_THAT(keys,
                            ElementsAre("value", "currency", "adUnitIdentifier", "networkName", "location"));
                EXPECT_GT(q["value"].get<double>(), 0);
                EXPECT_EQ(q["value"], p["revenue"]);
                EXPECT_EQ(q["networkName"], p["monetization_network"]);
            } else {
                EXPECT_EQ(p["revenue"], 0.0);
            }
        }
        std::filesystem::remove_all(caseDir);
    }
}

TEST_F(AdsTest, CommandsOpenTheDebuggerAndDriveLoadsAndShows) {
    ServicesScene s(dir, "fill=1,fail=0,load=1,video=1");
    Start(s);
    auto* debugger = s.root->GetComponentInChildren<AdDebuggerOverlay>();
    ASSERT_NE(debugger, nullptr);
    ADs::Command("show_debugger");
    s.Step(0.05);
    EXPECT_TRUE(debugger->screen()->activeSelf());
    EXPECT_TRUE(engine::ScriptHooks::Click("Services/UI/AdDebugger/Screen/Close"));
    s.Step(0.05);
    EXPECT_FALSE(debugger->screen()->activeSelf());

    const std::string other = "00000000000000cc";
    // The commands work on a unit other than the game's own, which has to be cached and loaded
    // before it can be started.
    ADs_Applovin::Command("cache_rewarded", other);
    EXPECT_TRUE(s.StepUntil([&] { return engine::AdMediation::Instance().IsRewardedAdReady(other); }, 2));
    ADs_Applovin::Command("rewarded_start", other);
    s.Step(0.05);
    EXPECT_THAT(shown, ElementsAre(true));
    int rewards = 0;
    // Set directly because rewarded_start does not go through ShowRewardedVideo, which would
    // normally store the callback. The video still fires its events and counts as an impression.
    ADs::_RewardedCompleted = [&](int) { ++rewards; };
    s.Step(3);
    // Only the game's own rewarded unit pays through the callback.
    EXPECT_EQ(rewards, 0);
    EXPECT_THAT(hidden, ElementsAre(true));
    EXPECT_EQ(Impressions(), 1);
}

}  // namespace

namespace {

// Picks the texts of one channel from the debug lines of the trace, in the order written. The
// scene must have been created with tracing on.
std::vector<std::string> DebugLines(const ServicesScene& s, int channel) {
    std::vector<std::string> out;
    for (auto& j : s.Traced("debug"))
        if (j["channel"] == channel) out.push_back(j["text"].get<std::string>());
    return out;
}

// The first video runs to its end and the second is closed after about 0.1 s, so the second leaves
// its shown and closed lines but no reward lines. The trace is global, so the first scene ends in
// its own block before the failing one opens another.
TEST_F(AdsTest, EverySdkEventWritesItsDebugLine) {
    {
        ServicesScene s(dir, "fill=1,fail=0,load=1,video=1,house=0", "", true, true);
        FireBaseMan::Instance().Init();
        Start(s);
        ASSERT_TRUE(ADs::ShowRewardedVideo([](int) {}));
        s.Step(3);
        ASSERT_TRUE(ADs::ShowRewardedVideo([](int) {}));  // the next one is loaded by now
        s.Step(0.1);
        engine::ScriptHooks::Ad(false);
        s.Step(0.1);
        const std::string u = CoreConfig::RewardedAdUnitId;
        EXPECT_THAT(
            DebugLines(s, 0),
            ElementsAre(
                "INIT AD SDK COMPLETED >> [SdkConfiguration countryCode: US, hasUserConsent: true, userId: ]",
                "REW Loaded " + u, "REW SHOWN " + u, "REW " + u + " > Reward: 1 reward",
                "onRewardedCompleted", "REW Closed " + u, "onRewardedClosed", "REW Loaded " + u,
                "REW SHOWN " + u, "REW Closed " + u));
        const auto purchase = DebugLines(s, 33);
        // Two videos were shown and both were paid, the one closed early included, so revenue does
        // not depend on the reward.
        ASSERT_EQ(purchase.size(), 12u);  // six per paid impression
        EXPECT_THAT(purchase[0], ::testing::StartsWith("PP [value="));
        EXPECT_THAT(purchase[1], ::testing::StartsWith("PP_0 0.0"));
        EXPECT_EQ(purchase[2], "PP_1 USD");
        EXPECT_EQ(purchase[3], "PP_2 " + u);
        EXPECT_EQ(purchase[4], "PP_3 demo_network");
        EXPECT_EQ(purchase[5], "PP_4 US");
        EXPECT_THAT(DebugLines(s, 22), ElementsAre("OK Available"));
    }
    const std::string u = CoreConfig::RewardedAdUnitId;
    ServicesScene failing(servicestest::FreshDir("adsfail"), "fill=0,fail=0,load=1", "", true, true);
    ADs::Init(ADType::Rewarded, true, nullptr);
    // The load starts at 0.3 s, fails at 1.3 and is checked at 3.3. Stopping at 3.5 comes before
    // the reload can fail at 4.3, so one failure line is expected.
    failing.Step(3.5);
    EXPECT_THAT(DebugLines(failing, 0), ElementsAre(::testing::StartsWith("INIT AD SDK COMPLETED >> "),
                                                    "REW FAILED ! " + u + " >err: 204", "CHECK FAILED LOAD"));
    std::filesystem::remove_all(failing.dir);
}

}  // namespace
