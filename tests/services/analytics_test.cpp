/*
 * Checks the analytics wrappers by what their sinks write to analytics.jsonl, one JSON object per
 * line. Each test builds a ServicesScene with ads in "test" mode, calls a wrapper, steps frames
 * where the answer comes later, and compares the calls in file order. The wrappers keep static
 * state and need their own initialisation before they pass events on, so several tests make the
 * same call before and after it. Tests that look at the trace or the debug channels also switch
 * tracing on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesTestScene.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsSinkAttribution.h"
#include "platform/services/AnalyticsSinkCloud.h"
#include "platform/services/AnalyticsSinkSocial.h"
#include "services/Analytics.h"
#include "services/ApplicationIdentity.h"
#include "services/CoreConfig.h"
#include "services/FBMan.h"
#include "services/FireBaseMan.h"
#include "services/YaMetrica.h"

using servicestest::ServicesScene;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Velto::Application::Identity::ApplicationIdentity;

namespace {

// Gives each test its own profile and directory. A test can build two scenes over them one after
// the other, which then share stored state like two runs of the game.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { dir = servicestest::FreshDir("analytics"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // "sdk call[ name]" of every line of the analytics file (of one service when given).
    static std::vector<std::string> Calls(const ServicesScene& s, const std::string& sdk = "") {
        std::vector<std::string> out;
        for (auto& j : s.Lines()) {
            if (!sdk.empty() && j["sdk"] != sdk) continue;
            std::string c = j["sdk"].get<std::string>() + " " + j["call"].get<std::string>();
            // Only some calls carry a name, so "metrics activate" stands alone while an event
            // reads "metrics event map".
            if (j.contains("name")) c += " " + j["name"].get<std::string>();
            out.push_back(c);
        }
        return out;
    }
    servicestest::Profile profile;
    std::filesystem::path dir;
};

// The event sent before Init appears neither in the file nor in the trace; it is dropped, not
// queued. The later ones cover no parameters, one to four pairs, and a ready-made parameter list.
TEST_F(AnalyticsTest, EventsBeforeInitAreLostAndLaterOnesKeepTheirParameters) {
    ServicesScene s(dir, "test", "", true, true);
    YaMetrica::SendEvent("LEVEL_START", "level", 1, "distance", 0);
    EXPECT_FALSE(YaMetrica::_initialized);
    YaMetrica::Init(CoreConfig::MetricaApiKey, "player-1");
    EXPECT_TRUE(YaMetrica::_initialized);
    YaMetrica::SendEvent("click_instargam");
    YaMetrica::SendEvent("click_rate_us", "stars", 4);
    YaMetrica::SendEvent("LEVEL_FAIL", "level", 2, "distance", 57);
    YaMetrica::SendEvent("skin_unlock", "type", std::string("bike"), "level", 3, "skin_num", 5);
    YaMetrica::SendEvent("four", "a", 1, "b", 0.1f, "c", std::string("x"), "d", -2);
    YaMetrica::SendEvent("map", YaMetrica::Params{{"k", 1}, {"j", 2}, {"k", 3}});

    EXPECT_THAT(Calls(s), ElementsAre("metrics activate", "metrics session_start", "metrics profile_id",
                                      "metrics event click_instargam", "metrics event click_rate_us",
                                      "metrics event LEVEL_FAIL", "metrics event skin_unlock",
                                      "metrics event four", "metrics event map"));
    // The indexes follow the call list above: 0 is the activation, 2 the profile id, and the
    // events start at 3.
    const auto lines = s.Lines();
    EXPECT_EQ(lines[0]["session_timeout"], 300);
    EXPECT_EQ(lines[0]["crash_reporting"], true);
    EXPECT_EQ(lines[0]["location_tracking"], false);
    EXPECT_EQ(lines[0]["statistics_sending"], true);
    EXPECT_EQ(lines[0]["first_activation_as_update"], false);
    EXPECT_EQ(lines[2]["id"], "player-1");
    EXPECT_EQ(lines[3]["params"].dump(), "{}");
    EXPECT_EQ(lines[5]["params"].dump(), R"({"level":2,"distance":57})");
    EXPECT_EQ(lines[6]["params"].dump(), R"({"type":"bike","level":3,"skin_num":5})");
    // The float 0.1f must be written as 0.1, not with the extra digits it gets when widened to a
    // double.
    EXPECT_EQ(lines[7]["params"].dump(), R"({"a":1,"b":0.1,"c":"x","d":-2})");
    // The key k was given twice: the last value, 3, wins, but the key keeps its first place ahead
    // of j.
    EXPECT_EQ(lines[8]["params"].dump(), R"({"k":3,"j":2})");

    // Each event also reaches the trace as the sink received it.
    std::vector<std::string> traced;
    for (auto& j : s.Traced("analytics"))
        traced.push_back(j["name"].get<std::string>() + " " + j["params"].dump());
    // Six events were sent after Init. Activation, session start and profile id are not traced as
    // events, so LEVEL_FAIL is at index 2 here and at 5 in the file.
    ASSERT_EQ(traced.size(), 6u);
    EXPECT_EQ(traced[2], R"(LEVEL_FAIL {"level":2,"distance":57})");
}

// The activation and the event are written as usual; just the profile_id line between them is
// absent.
TEST_F(AnalyticsTest, AnEmptyUserIdActivatesWithoutAProfileId) {
    ServicesScene s(dir, "test");
    YaMetrica::Init(CoreConfig::MetricaApiKey, "");
    YaMetrica::SendEvent("click_instargam");
    EXPECT_THAT(Calls(s),
                ElementsAre("metrics activate", "metrics session_start", "metrics event click_instargam"));
}

// The launch event is held back until a user id is known. Setting the id writes it first and then
// releases the launch, so the launch follows its user.
TEST_F(AnalyticsTest, AttributionStartsOnceAndWaitsForTheUserId) {
    ServicesScene s(dir, "test");
    Analytics::SetUserId("too-early");  // not initialised yet: ignored
    s.Step(0.05);                       // the component starts: Initialize
    EXPECT_TRUE(Analytics::_isInitialized);
    // The component has already initialised it, so this call must not start the sink again or
    // write another init line.
    Analytics::Initialize();
    auto& af = engine::AnalyticsSinkAttribution::Instance();
    EXPECT_EQ(af.starts(), 1);
    EXPECT_TRUE(af.waiting());
    EXPECT_THAT(Calls(s), ElementsAre("attribution init", "attribution waiting_for_customer_user_id"));
    Analytics::SetUserId("player-9");
    EXPECT_THAT(Calls(s), ElementsAre("attribution init", "attribution waiting_for_customer_user_id",
                                      "attribution customer_user_id", "attribution event launch"));
    EXPECT_EQ(s.Lines()[0]["app_id"], CoreConfig::AppID_IOS);
    EXPECT_FALSE(af.debugLog());
    // An unknown command comes first, to show that the debug log is switched by the matching name
    // and not by just any command.
    Analytics::Command("something_else");
    EXPECT_FALSE(af.debugLog());
    Analytics::Command("appsflyer_rev_debug");
    EXPECT_TRUE(af.debugLog());
}

TEST_F(AnalyticsTest, TheDependencyCheckReportsItsStatus) {
    std::vector<std::string> errors;
    // The sink captures errors by reference, so it is removed at the end of the test while the
    // vector still exists. The line is a view, and emplace_back makes a string of its own from it.
    const int sinkId = engine::Log::AddSink([&](engine::Log::Level level, std::string_view line) {
        if (level == engine::Log::Level::Error) errors.emplace_back(line);
    });
    {
        ServicesScene s(dir, "test", "", true, true);
        FireBaseMan::Instance().Init();
        s.Step(0.5);
        EXPECT_TRUE(engine::AnalyticsSinkCloud::Instance().available());
        EXPECT_TRUE(errors.empty());
        // The forced status applies to the next check, so Init is called again and given half a
        // second to answer.
        engine::AnalyticsSinkCloud::Instance().forceStatus("UnavailableMissing");
        FireBaseMan::Instance().Init();
        s.Step(0.5);
        FireBaseMan::Instance().SendEventPurchase("u", "n", "US", 0.5, "USD");  // dropped: not available
        EXPECT_THAT(errors, ElementsAre("Could not resolve all Firebase dependencies: UnavailableMissing"));
        // Two checks and no purchase: the event sent after the failed check left no line.
        EXPECT_THAT(Calls(s, "cloud"), ElementsAre("cloud dependency_check", "cloud dependency_check"));
        std::vector<std::string> channel22;
        for (auto& j : s.Traced("debug"))
            if (j["channel"] == 22) channel22.push_back(j["text"].get<std::string>());
        EXPECT_THAT(channel22, ElementsAre("OK Available", "FAIL UnavailableMissing"));
    }
    engine::Log::RemoveSink(sinkId);
}

// The first InitFB answers later, within 0.3 s, and then activates. The second finds the SDK
// running, so it adds an activation without another init line and needs no frames.
TEST_F(AnalyticsTest, SocialActivationCompletesAndMarksTheWrapperInitialised) {
    ServicesScene s(dir, "test");
    FBMan& fb = FBMan::Instance();
    fb.InitFB();
    EXPECT_FALSE(fb.IsInitialized());
    s.Step(0.3);
    EXPECT_TRUE(fb.IsInitialized());
    fb.InitFB();  // the SDK is up: activates at once
    EXPECT_EQ(engine::AnalyticsSinkSocial::Instance().activations(), 2);
    EXPECT_THAT(Calls(s, "social"),
                ElementsAre("social init", "social event activate_app", "social event activate_app"));
}

// The second scene uses the same directory and profile, which stands for a restart. The answers
// vector is declared outside both scenes, so the listeners' reference to it stays valid
// throughout.
TEST_F(AnalyticsTest, TheIdentityAnswerIsTheSameIdAfterARestart) {
    std::vector<ApplicationIdentity::Result> answers;
    auto listen = [&] {
        ApplicationIdentity::Completed += [&](const ApplicationIdentity::Result& r) { answers.push_back(r); };
    };
    {
        ServicesScene s(dir, "test");
        listen();
        ApplicationIdentity::RequestAsync();
        // The request does not answer inside the call; the listener runs during the frames that
        // follow.
        EXPECT_TRUE(answers.empty());
        s.Step(0.5);
    }
    {
        ServicesScene s(dir, "test");
        listen();
        ApplicationIdentity::RequestAsync();
        s.Step(0.5);
    }
    // Exactly two answers also show that the listener from the first scene is not called again by
    // the second request.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].IsSuccess);
    EXPECT_EQ(answers[0].Value.size(), 36u);
    EXPECT_EQ(answers[1].Value, answers[0].Value);
}

}  // namespace
