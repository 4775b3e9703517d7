/*
 * Checks four analytics front ends (metrics, attribution, cloud and social) that write to one
 * shared AnalyticsSink, which appends a JSON line per call to a file. The fixture opens that file
 * in a temporary directory, and the tests read it back through Lines and Calls while the sink is
 * still open. Time moves only through sink.Tick, which takes absolute seconds and also delivers
 * delayed callbacks. The recurring subject is order: what is dropped, held back or written before
 * and after each front end has started.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/AnalyticsSinkAttribution.h"
#include "platform/services/AnalyticsSinkCloud.h"
#include "platform/services/AnalyticsSinkMetrics.h"
#include "platform/services/AnalyticsSinkSocial.h"

namespace fs = std::filesystem;
using engine::AnalyticsSink;
using ::testing::ElementsAre;

namespace {

// These three values have the form their front ends accept; the tests set them against
// "not-a-guid", "short" and "12345", which are refused.
const char* kApiKey = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";
const char* kDevKey = "AbCdEfGhIjKlMnOpQrStUv";
const char* kAppId = "1234567890";

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir = fs::temp_directory_path() / ("analytics_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = (dir / "analytics.jsonl").string();
        std::string err;
        ASSERT_TRUE(sink.Open(file, err)) << err;
        // The log is shared by the whole process, so TearDown turns its stderr output on again for
        // later tests.
        engine::Log::ClearSinks();
    }
    void TearDown() override {
        // The file is closed before its directory is removed.
        sink.Close();
        fs::remove_all(dir);
        engine::Log::SetStderr(true);
    }
    // Reads the file from the start on each call, with the sink still open, and so depends on
    // records reaching the file as they are made. The ordered JSON type keeps keys as written,
    // which the comparisons of dumped text need.
    std::vector<nlohmann::ordered_json> Lines() const {
        std::ifstream in(file);
        std::vector<nlohmann::ordered_json> out;
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
        return out;
    }
    // "sdk call[ name]" of every line.
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (auto& j : Lines()) {
            std::string s = j["sdk"].get<std::string>() + " " + j["call"].get<std::string>();
            if (j.contains("name")) s += " " + j["name"].get<std::string>();
            out.push_back(s);
        }
        return out;
    }

    fs::path dir;
    std::string file;
    AnalyticsSink sink;
};

TEST_F(AnalyticsTest, MetricsDropsEventsBeforeActivationAndWithABadKey) {
    engine::AnalyticsSinkMetrics metrics(sink);
    metrics.ReportEvent("LEVEL_START", {{"level", 1}});
    EXPECT_FALSE(metrics.Activate({"not-a-guid"}));
    metrics.ReportEvent("LEVEL_START", {{"level", 2}});
    // One event was lost before activation and one after the refused key: a failed Activate leaves
    // the front end inactive and writes no line.
    EXPECT_EQ(metrics.dropped(), 2);
    EXPECT_TRUE(Lines().empty());

    engine::AnalyticsSinkMetrics::Config config;
    config.ApiKey = kApiKey;
    config.SessionTimeout = 300;
    ASSERT_TRUE(metrics.Activate(config));
    metrics.SetUserProfileID("player-1");
    metrics.ReportEvent("LEVEL_FAIL", {{"level", 3}, {"distance", 120}});
    const auto lines = Lines();
    EXPECT_THAT(Calls(), ElementsAre("metrics activate", "metrics session_start", "metrics profile_id",
                                     "metrics event LEVEL_FAIL"));
    EXPECT_EQ(lines[0]["session_timeout"], 300);
    EXPECT_EQ(lines[2]["id"], "player-1");
    EXPECT_EQ(lines[3]["params"].dump(), R"({"level":3,"distance":120})");  // order kept
}

TEST_F(AnalyticsTest, MetricsOpensANewSessionAfterTheTimeout) {
    engine::AnalyticsSinkMetrics metrics(sink);
    engine::AnalyticsSinkMetrics::Config config;
    config.ApiKey = kApiKey;
    config.SessionTimeout = 300;
    ASSERT_TRUE(metrics.Activate(config));
    sink.Tick(299);
    // An explicit empty object, since a default-constructed JSON value would be null.
    metrics.ReportEvent("a", nlohmann::ordered_json::object());
    sink.Tick(599);  // 300 s after the last event: same session
    metrics.ReportEvent("b", nlohmann::ordered_json::object());
    // 301 s after event b, which is over the 300 s limit. The gap runs from the last event, not
    // from the session's start: b came 599 s after activation and still belonged to session 1.
    sink.Tick(900);
    metrics.ReportEvent("c", nlohmann::ordered_json::object());
    EXPECT_EQ(metrics.session(), 2);
    EXPECT_THAT(Calls(), ElementsAre("metrics activate", "metrics session_start", "metrics event a",
                                     "metrics event b", "metrics session_start", "metrics event c"));
}

TEST_F(AnalyticsTest, AttributionHoldsEverythingUntilTheCustomerUserId) {
    engine::AnalyticsSinkAttribution af(sink);
    engine::AnalyticsSinkAttribution::AdRevenueData rev{"demo_network", "mediation", "USD", 0.02};
    // This revenue is lost, not held: it never shows up in the lists below.
    af.LogAdRevenue(rev, {});  // before the start: not taken
    ASSERT_TRUE(af.Init(kDevKey, kAppId));
    af.WaitForCustomerUserId(true);
    af.Start();
    // A repeated start must not count again or produce a second launch event.
    af.Start();
    EXPECT_EQ(af.starts(), 1);
    EXPECT_TRUE(af.waiting());
    af.LogAdRevenue(rev, {{"country", "US"}, {"ad_unit", "u1"}, {"ad_type", "REWARDED"}});
    EXPECT_THAT(Calls(), ElementsAre("attribution init", "attribution waiting_for_customer_user_id"));

    // The id is written first, then the held launch and revenue in their original order. The next
    // revenue, logged with no wait pending, is written directly.
    af.SetCustomerUserId("id-42");
    af.LogAdRevenue(rev, {});
    EXPECT_FALSE(af.waiting());
    EXPECT_THAT(Calls(), ElementsAre("attribution init", "attribution waiting_for_customer_user_id",
                                     "attribution customer_user_id", "attribution event launch",
                                     "attribution event ad_revenue", "attribution event ad_revenue"));
    const auto lines = Lines();
    // The launch event was held back until it could carry the id.
    EXPECT_EQ(lines[3]["params"]["customer_user_id"], "id-42");
    EXPECT_EQ(lines[4]["params"]["revenue"], 0.02);
    EXPECT_EQ(lines[4]["params"]["additional"].dump(),
              R"({"country":"US","ad_unit":"u1","ad_type":"REWARDED"})");
}

TEST_F(AnalyticsTest, AttributionWithoutWaitingStartsAtOnceAndRefusesBadKeys) {
    engine::AnalyticsSinkAttribution bad(sink);
    EXPECT_FALSE(bad.Init("short", kAppId));
    EXPECT_FALSE(bad.Init(kDevKey, "12345"));
    // Start has no effect after a refused Init, and the final list, read from the same sink, shows
    // that this object wrote nothing.
    bad.Start();
    EXPECT_FALSE(bad.started());

    engine::AnalyticsSinkAttribution af(sink);
    ASSERT_TRUE(af.Init(kDevKey, kAppId));
    af.Start();
    EXPECT_THAT(Calls(), ElementsAre("attribution init", "attribution event launch"));
}

TEST_F(AnalyticsTest, CloudReportsItsDependencyStatusLaterAndDropsEarlyEvents) {
    engine::AnalyticsSinkCloud cloud(sink);
    std::vector<std::string> statuses;
    cloud.LogEvent("purchase", {{"value", 0.5}});
    cloud.CheckAndFixDependenciesAsync([&](const std::string& s) { statuses.push_back(s); });
    EXPECT_TRUE(statuses.empty());  // never inside the call
    // The status is due by 0.2 s, so a tick at 0.1 s must not deliver it yet.
    sink.Tick(0.1);
    EXPECT_TRUE(statuses.empty());
    sink.Tick(0.2);
    EXPECT_THAT(statuses, ElementsAre("Available"));
    cloud.LogEvent("purchase", {{"value", 0.5}, {"currency", std::string("USD")}, {"count", 3LL}});
    EXPECT_EQ(cloud.dropped(), 1);
    const auto lines = Lines();
    // The early purchase left no line, so the accepted one is the second and last.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["params"].dump(), R"({"value":0.5,"currency":"USD","count":3})");

    cloud.forceStatus("UnavailableMissing");
    cloud.CheckAndFixDependenciesAsync([&](const std::string& s) { statuses.push_back(s); });
    sink.Tick(1);
    EXPECT_THAT(statuses, ElementsAre("Available", "UnavailableMissing"));
    // A later check replaces the earlier "Available", so availability can be lost again.
    EXPECT_FALSE(cloud.available());
}

TEST(AnalyticsSinkFile, AFailingFileMakesTheCheckReportUnavailable) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    engine::Log::ClearSinks();
    AnalyticsSink sink;
    std::string err;
    // On Linux /dev/full opens normally but fails each write with "no space left", so the fault
    // appears at the first Record and not here.
    ASSERT_TRUE(sink.Open("/dev/full", err)) << err;
    sink.Record("test", "line");
    EXPECT_FALSE(sink.healthy());
    engine::AnalyticsSinkCloud cloud(sink);
    std::string status;
    cloud.CheckAndFixDependenciesAsync([&](const std::string& s) { status = s; });
    sink.Tick(1);
    EXPECT_EQ(status, "UnavailableOther");
    engine::Log::SetStderr(true);
}

TEST_F(AnalyticsTest, SocialActivatesOnlyAfterItsInitialisation) {
    engine::AnalyticsSinkSocial fb(sink);
    int completions = 0;
    // Ignored because initialisation has not finished; the single activation counted below is the
    // later call.
    fb.ActivateApp();
    fb.Init([&] { ++completions; });
    EXPECT_FALSE(fb.IsInitialized());
    sink.Tick(0.2);
    EXPECT_TRUE(fb.IsInitialized());
    EXPECT_FALSE(fb.IsLoggedIn());
    fb.ActivateApp();
    fb.Init([&] { ++completions; });  // already done: only its completion, a tick later
    // Still 1 directly after the second Init, as a completion is never run inside the call.
    EXPECT_EQ(completions, 1);
    sink.Tick(0.25);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(fb.activations(), 1);
    EXPECT_THAT(Calls(), ElementsAre("social init", "social event activate_app"));
}

TEST_F(AnalyticsTest, AppendsAcrossReopeningAndTracesEveryEvent) {
    const auto tracePath = dir / "trace.jsonl";
    ASSERT_TRUE(engine::Trace::Open(tracePath.string()));
    sink.Tick(1.5);
    sink.Record("metrics", "activate");
    sink.Event("metrics", "click_rate_us", {{"stars", 4}});
    std::string err;
    // Reopens the file on the same sink; the two lines already written must survive, which makes
    // three with the purchase.
    ASSERT_TRUE(sink.Open(file, err));  // a new start appends
    sink.Event("cloud", "purchase", {{"value", 0.25}});
    engine::Trace::Close();

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].dump(),
              R"({"rt":1.5,"sdk":"metrics","call":"event","name":"click_rate_us","params":{"stars":4}})");
    std::ifstream in(tracePath);
    std::vector<std::string> traced;
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::ordered_json::parse(line);
        if (j["ev"] == "analytics")
            traced.push_back(j["sdk"].get<std::string>() + ":" + j["name"].get<std::string>() + ":" +
                             j["params"].dump());
    }
    // Event is copied to the trace, before and after the reopening, while the plain "activate"
    // Record is found just in the sink's own file.
    EXPECT_THAT(traced,
                ElementsAre(R"(metrics:click_rate_us:{"stars":4})", R"(cloud:purchase:{"value":0.25})"));
}

}  // namespace
