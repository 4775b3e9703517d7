/*
 * Checks settings loaded from a file, from an HTTP server or from the cached last answer, and read
 * through typed getters that fall back to a default. Start makes file or cached values readable at
 * once, while a fetched answer and the completion events wait for Pump or WaitForRefresh. Each
 * event carries three values: whether a source delivered usable settings, whether the values
 * changed, and the status code. Failed loads keep what was there before. A local one-request
 * server and a closed port play the good and the dead network, and the fixture collects log lines
 * and events for comparison.
 */
#include "platform/services/RemoteSettings.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/core/BlockPool.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettingsPump.h"
#include "support/CountingAllocator.h"
#include "support/OneRequestServer.h"
#include "support/PrefsScope.h"

namespace fs = std::filesystem;
using engine::RemoteSettings;
using ::testing::HasSubstr;
using testsupport::ClosedPort;
using testsupport::HttpAnswer;
using testsupport::OneRequestServer;

namespace {

class RemoteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        sink_ = engine::Log::AddSink([this](engine::Log::Level level, std::string_view line) {
            // Other parts of the engine log too; keeping just the lines with this prefix lets
            // tests compare exact line counts.
            if (std::string(line).starts_with("RemoteSettings: "))
                logs_.push_back({level, std::string(line)});
        });
        // The process id and the test's name together keep parallel test processes out of each
        // other's directories.
        dir_ = fs::temp_directory_path() / ("liftoff_remote_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The sink captures this, so it must go before the fixture does.
        engine::Log::RemoveSink(sink_);
        engine::Log::SetStderr(true);
        fs::remove_all(dir_);
    }
    std::string WriteFile(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        // Binary mode writes the bytes unchanged. An existing file of that name is replaced, which
        // tests use to simulate an edited settings file.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Records every completion event of `s`.
    void Watch(RemoteSettings& s) {
        // The handler appends to the fixture's list, so watching two instances gives one combined
        // sequence in order of delivery.
        s.Completed += [this](bool fromServer, bool changed, int code) {
            events_.emplace_back(fromServer, changed, code);
        };
    }
    int LinesAbout(const std::string& key) const {
        int n = 0;
        // The quotes around the key keep a short key from matching inside a longer one. The
        // comparison adds 0 or 1, so a line counts once however often it names the key.
        for (auto& [level, line] : logs_) n += line.find("\"" + key + "\"") != std::string::npos;
        return n;
    }

    // The scope below is built from this store, so the order of the two members matters.
    engine::MemoryPreferenceStore prefs_;
    testsupport::PrefsScope prefsScope_{prefs_};
    fs::path dir_;
    int sink_ = 0;
    std::vector<std::pair<engine::Log::Level, std::string>> logs_;
    std::vector<std::tuple<bool, bool, int>> events_;
};

// Deliberately goes beyond strict JSON with bare NaN and Infinity and with numbers no double can
// hold. The string holding "NaN" and 1e999 checks that handling those does not alter quoted text.
// Two keys contain a Cyrillic letter, once as raw UTF-8 and once as a JSON escape; both must be
// found under the same spelling.
constexpr const char* kDocument = R"({
  "int": 250, "neg": -7, "intf": 3.0, "half": 2.5, "huge": 1e10, "uhuge": 18446744073709551615,
  "flt": 2.25, "tiny": 1e-999, "nan": NaN, "inf": Infinity, "ninf": -Infinity, "over": 1e999,
  "fltbig": 1e300, "yes": true, "no": false, "one": 1, "str": "text with \"NaN\" and 1e999",
  "strnum": "250", "nul": null, "arr": [1, 2], "obj": {"a": 1},
  "jewels_сhar_1": 77, "jewels_\u0441har_2": 88
})";

TEST_F(RemoteSettingsTest, TypedReadsTakeTheValueOrTheDefault) {
    RemoteSettings s;
    s.Start(WriteFile("rs.json", kDocument), "");

    // Columns are key, default and expected result. A number is accepted when it is whole and fits
    // an int: 3.0 reads as 3, while 2.5, 1e10 and 18446744073709551615 give the default. Text is
    // not converted, so "250" in quotes gives the default as well.
    const std::vector<std::tuple<const char*, int, int>> ints = {
        {"int", 1, 250},
        {"neg", 1, -7},
        {"intf", 1, 3},
        {"half", 1, 1},
        {"huge", 1, 1},
        {"uhuge", 1, 1},
        {"str", 1, 1},
        {"strnum", 1, 1},
        {"yes", 1, 1},
        {"nul", 1, 1},
        {"nan", 4, 4},
        {"arr", 1, 1},
        {"missing", 9, 9},
        {"jewels_сhar_1", 0, 77},
        {"jewels_char_1", 5, 5},  // Latin c: another key
        {"jewels_\u0441har_2", 0, 88},
    };
    for (auto [key, def, want] : ints) EXPECT_EQ(s.GetInt(key, def), want) << key;

    // Whole numbers convert, so 250 reads as 250.0, and 1e-999 underflows to 0 instead of falling
    // back to the default of 1. The value 1e300 fits a double but not a float, so it gives the
    // default, as do NaN and the infinities.
    const std::vector<std::tuple<const char*, float, float>> floats = {
        {"flt", 1, 2.25f},    {"int", 1, 250.f},      {"tiny", 1, 0.f},
        {"nan", 1.5f, 1.5f},  {"inf", 1.5f, 1.5f},    {"ninf", 1.5f, 1.5f},
        {"over", 1.5f, 1.5f}, {"fltbig", 1.5f, 1.5f},  // beyond float range
        {"str", 1.5f, 1.5f},  {"yes", 1.5f, 1.5f},    {"missing", 2.1f, 2.1f},
    };
    for (auto [key, def, want] : floats) {
        const float got = s.GetFloat(key, def);
        EXPECT_TRUE(std::isfinite(got)) << key;
        EXPECT_EQ(got, want) << key;
    }

    // A number is not taken as a truth value: "one" holds 1 and still returns the default of
    // false.
    const std::vector<std::tuple<const char*, bool, bool>> bools = {
        {"yes", false, true}, {"no", true, false},     {"one", false, false},
        {"str", true, true},  {"missing", true, true},
    };
    for (auto [key, def, want] : bools) EXPECT_EQ(s.GetBool(key, def), want) << key;

    EXPECT_EQ(s.GetString("str", "d"), "text with \"NaN\" and 1e999");
    EXPECT_EQ(s.GetString("int", "d"), "d");
    EXPECT_EQ(s.GetString("obj", "d"), "d");
    EXPECT_EQ(s.GetString("missing_s", "d"), "d");
}

TEST_F(RemoteSettingsTest, EachBadOrMissingKeyIsLoggedOnce) {
    RemoteSettings s;
    s.Start(WriteFile("rs.json", R"({"price": "cheap", "rate": 12})"), "");
    // Discards whatever Start logged, so the counts below cover the reads alone.
    logs_.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.GetInt("price", 250), 250);
        EXPECT_EQ(s.GetFloat("absent", 1.0f), 1.0f);
        EXPECT_EQ(s.GetInt("rate", 0), 12);
    }
    // Three reads of the same bad key leave one line. The good key "rate" leaves none.
    EXPECT_EQ(LinesAbout("price"), 1);
    EXPECT_EQ(LinesAbout("absent"), 1);
    EXPECT_EQ(LinesAbout("rate"), 0);
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_EQ(logs_[0].first, engine::Log::Level::Warning);
    // The warning shows both the rejected value and the default used in its place.
    EXPECT_THAT(logs_[0].second, HasSubstr("\"cheap\""));
    EXPECT_THAT(logs_[0].second, HasSubstr("250"));
}

// A key first read in play (the flight's vibration switch) is reported in the same words as
// ever, and without reaching the heap.
TEST_F(RemoteSettingsTest, AMissingKeyIsReportedOnceInPlainWordsWithoutAllocating) {
    RemoteSettings s;
    s.Start(WriteFile("rs.json", R"({"a": 1})"), "");
    logs_.clear();
    EXPECT_FALSE(s.GetBool("vibration_rocket_long_name", false));
    // The quotes and the newline in this key must appear escaped, so the message stays on one
    // line.
    EXPECT_EQ(s.GetInt("odd \"key\"\n", 7), 7);
    EXPECT_EQ(s.GetFloat("vibration_rocket_long_name", 2.5f), 2.5f);  // reported once per key
    ASSERT_EQ(logs_.size(), 2u);
    EXPECT_EQ(logs_[0].first, engine::Log::Level::Info);
    EXPECT_EQ(logs_[0].second, "RemoteSettings: \"vibration_rocket_long_name\" missing, default false");
    EXPECT_EQ(logs_[1].second, R"(RemoteSettings: "odd \"key\"\n" missing, default 7)");

    if (!engine::AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    engine::Log::RemoveSink(sink_);  // the test's own sink copies every line
    // Counting starts after the sink is gone and both earlier keys were reported; the two keys
    // read below are new, so their reporting is what gets measured.
    testsupport::AllocationCount count;
    const long long heap = engine::BlockPool::heapBlocks();
    EXPECT_EQ(s.GetFloat("another_key_read_first_in_flight", 1.5f), 1.5f);
    EXPECT_FALSE(s.GetBool("yet_another_key_read_first_in_flight", false));
    // Heap blocks taken by the pool itself are subtracted: if the pool had to grow by one block,
    // the count would be 1, the growth 1, and the difference still 0.
    EXPECT_EQ(count.count() - (engine::BlockPool::heapBlocks() - heap), 0);
}

TEST_F(RemoteSettingsTest, FileCompletionArrivesInPumpAndReportsChanges) {
    RemoteSettings s;
    Watch(s);
    const std::string file = WriteFile("rs.json", R"({"a": 1})");
    s.Start(file, "");
    EXPECT_TRUE(events_.empty());  // delivered on the next pump, once listeners may exist
    EXPECT_EQ(s.GetInt("a", 0), 1);
    EXPECT_TRUE(s.Pump());
    // One Start yields one completion, so a second pump has nothing left to deliver.
    EXPECT_FALSE(s.Pump());
    s.Start(file, "");  // same values again
    s.Pump();
    WriteFile("rs.json", R"({"a": 2})");
    s.Start(file, "");
    s.Pump();
    // The middle event has false as its second value because the same file was loaded again. A
    // file that loads well reports true and 200, just as a server answer does.
    EXPECT_EQ(events_, (std::vector<std::tuple<bool, bool, int>>{
                           {true, true, 200}, {true, false, 200}, {true, true, 200}}));
    EXPECT_EQ(s.GetInt("a", 0), 2);
}

TEST_F(RemoteSettingsTest, BrokenOrMissingFilesFallBackToDefaults) {
    const std::vector<std::pair<const char*, const char*>> broken = {
        {"truncated.json", R"({"a": 1,)"},
        {"array.json", "[1, 2, 3]"},
        {"text.json", "price=250"},
        {"empty.json", ""},
    };
    for (auto [name, text] : broken) {
        RemoteSettings s;
        Watch(s);
        logs_.clear();
        events_.clear();
        s.Start(WriteFile(name, text), "");
        s.Pump();
        // The default of 42 proves that nothing was salvaged from the truncated file, whose text
        // does contain an "a".
        EXPECT_EQ(s.GetInt("a", 42), 42) << name;
        EXPECT_EQ(s.size(), 0u) << name;
        ASSERT_FALSE(logs_.empty()) << name;
        EXPECT_THAT(logs_[0].second, HasSubstr(name));
        // A failed load still completes, with code 0, so a listener waiting for the event is not
        // left hanging.
        EXPECT_EQ(events_, (std::vector<std::tuple<bool, bool, int>>{{false, false, 0}})) << name;
    }

    // A named file that does not exist is worth a warning; the default file may be absent.
    RemoteSettings named, byDefault;
    logs_.clear();
    named.Start((dir_ / "nope.json").string(), "");
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_EQ(logs_[0].first, engine::Log::Level::Warning);
    logs_.clear();
    // With no file named, the directory in the second argument is searched for
    // remote_settings.json. It is not there yet, and that must stay silent.
    byDefault.Start("", dir_.string());
    EXPECT_TRUE(logs_.empty());

    WriteFile("remote_settings.json", R"({"from_default": 5})");
    byDefault.Start("", dir_.string());
    EXPECT_EQ(byDefault.GetInt("from_default", 0), 5);
}

TEST_F(RemoteSettingsTest, AMalformedRefreshKeepsTheLastValues) {
    RemoteSettings s;
    s.Start(WriteFile("good.json", R"({"a": 1})"), "");
    // The second document does not parse, so it must not replace or empty the values of the first.
    s.Start(WriteFile("bad.json", R"({"a": )"), "");
    EXPECT_EQ(s.GetInt("a", 0), 1);
}

TEST_F(RemoteSettingsTest, PumpRunsAtTheEndOfEveryFrame) {
    RemoteSettings s;
    RemoteSettings::Install(&s);
    Watch(s);
    engine::Scene scene;
    // The pump system is given no instance; it works on the one installed above.
    scene.AddSystem<engine::RemoteSettingsPump>();
    s.Start(WriteFile("rs.json", R"({"a": 1})"), "");
    scene.Frame(1 / 60.f);
    // The instance is a local variable, so it is uninstalled before the test returns.
    RemoteSettings::Install(nullptr);
    EXPECT_EQ(events_.size(), 1u);
}

TEST_F(RemoteSettingsTest, FetchAppliesTheAnswerAndCachesItForAnOfflineStart) {
    const std::string body = R"({"upgrade_price_jump": 300, "jewels_сhar_3": 120})";
    {
        OneRequestServer server(HttpAnswer(200, body));
        RemoteSettings s;
        Watch(s);
        s.Start(server.url(), "");
        EXPECT_TRUE(s.fetching());
        // The answer has not been applied, because neither a pump nor a wait has run since Start.
        EXPECT_EQ(s.GetInt("upgrade_price_jump", 250), 250);  // nothing yet
        // Waiting also delivers the completion: the event is recorded although this test makes no
        // call to Pump.
        ASSERT_TRUE(s.WaitForRefresh(10));
        EXPECT_THAT(server.request(), HasSubstr("GET /settings.json HTTP/1.1"));
        EXPECT_EQ(s.GetInt("upgrade_price_jump", 250), 300);
        EXPECT_EQ(s.GetInt("jewels_сhar_3", 0), 120);
        EXPECT_TRUE(prefs_.HasKey(RemoteSettings::kCacheKey));
    }
    // Next start, server gone: the cached answer applies at once and survives the failure.
    RemoteSettings offline;
    Watch(offline);
    // A port nobody listens on makes the connection fail, which stands for being offline.
    offline.Start("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/settings.json", "");
    EXPECT_EQ(offline.GetInt("upgrade_price_jump", 250), 300);
    ASSERT_TRUE(offline.WaitForRefresh(10));
    EXPECT_EQ(offline.GetInt("upgrade_price_jump", 250), 300);
    // The first event comes from the online start and the second from the offline one. The failure
    // reports code 0 even though cached values are in use.
    EXPECT_EQ(events_, (std::vector<std::tuple<bool, bool, int>>{{true, true, 200}, {false, false, 0}}));
}

TEST_F(RemoteSettingsTest, FailedFetchesKeepTheCacheAndReportTheCode) {
    struct Case {
        const char* name;
        std::string response;
        bool silent;
        int code;
    };
    // The garbage case reports code 200 together with false, so the code alone does not say
    // whether an answer was applied; the first value of the event does.
    const std::vector<Case> cases = {
        {"not found", HttpAnswer(404, "{}"), false, 404},
        {"garbage body", HttpAnswer(200, "<html>oops</html>"), false, 200},
        {"no answer", "", true, 0},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, before Start reads it, so one case cannot influence the
        // next.
        prefs_.SetString(RemoteSettings::kCacheKey, R"({"a": 7})");
        OneRequestServer server(c.response, c.silent);
        RemoteSettings s;
        // Keeps the silent case short: the fetch gives up after 0.3 s, well inside the 10 allowed
        // for the wait.
        s.timeoutSeconds(0.3);
        Watch(s);
        events_.clear();
        logs_.clear();
        s.Start(server.url(), "");
        ASSERT_TRUE(s.WaitForRefresh(10)) << c.name;
        EXPECT_EQ(events_, (std::vector<std::tuple<bool, bool, int>>{{false, false, c.code}})) << c.name;
        EXPECT_EQ(s.GetInt("a", 0), 7) << c.name;
        // A rejected answer must leave the stored text untouched as well, or the next offline
        // start would lose the good values.
        EXPECT_EQ(prefs_.GetString(RemoteSettings::kCacheKey, ""), R"({"a": 7})") << c.name;
        ASSERT_FALSE(logs_.empty()) << c.name;
        EXPECT_EQ(logs_.back().first, engine::Log::Level::Warning) << c.name;
    }
}

TEST_F(RemoteSettingsTest, ACorruptCacheIsIgnored) {
    prefs_.SetString(RemoteSettings::kCacheKey, "{not json");
    RemoteSettings s;
    s.Start("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "");
    EXPECT_EQ(s.GetInt("a", 3), 3);
    s.WaitForRefresh(10);
    // Neither source gave a usable document, so the set stays empty, and the unreadable cache did
    // not stop Start from working.
    EXPECT_EQ(s.size(), 0u);
}

}  // namespace

// A session recording keeps a fetch's answer; its replay hands the same answer back without any
// server, and the game sees the same values and the same completion.
TEST_F(RemoteSettingsTest, ARecordedAnswerReplaysWithoutTheServer) {
    const std::string body = R"({"upgrade_price_jump": 310})";
    // Declared outside the block because the recording callback writes to it and the replay needs
    // it after the first instance is gone.
    std::vector<RemoteSettings::Answer> recorded;
    std::string url;
    {
        OneRequestServer server(HttpAnswer(200, body));
        url = server.url();
        RemoteSettings s;
        Watch(s);
        s.onAnswer = [&](const RemoteSettings::Answer& a) { recorded.push_back(a); };
        s.Start(url, "");
        ASSERT_TRUE(s.WaitForRefresh(10));
    }
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].code, 200);
    EXPECT_EQ(recorded[0].body, body);

    engine::MemoryPreferenceStore fresh;
    // The first run cached its answer in the fixture's store. Replaying against that store would
    // yield 310 straight away and hide whether the queued answer did the work.
    engine::PlayerPrefs::Install(&fresh);
    RemoteSettings replay;
    Watch(replay);
    // Takes the same address as the recorded run but opens no connection; the answer has to come
    // from QueueAnswer.
    replay.StartWithoutFetch(url);
    EXPECT_FALSE(replay.fetching()) << "a replay asks no server";
    EXPECT_FALSE(replay.Pump()) << "nothing before the answer's frame";
    replay.QueueAnswer(recorded[0]);
    EXPECT_EQ(replay.GetInt("upgrade_price_jump", 250), 250) << "the answer lands in Pump, not before";
    ASSERT_TRUE(replay.Pump());
    EXPECT_EQ(replay.GetInt("upgrade_price_jump", 250), 310);
    // A replayed answer is cached like a fetched one, so a later start in the same session finds
    // the same state.
    EXPECT_TRUE(fresh.HasKey(RemoteSettings::kCacheKey));
    // Both runs report to the same list, and the equal entries show that a listener cannot tell
    // the replay from the fetch.
    EXPECT_EQ(events_, (std::vector<std::tuple<bool, bool, int>>{{true, true, 200}, {true, true, 200}}));
}
