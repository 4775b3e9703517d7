#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "support/PrefsScope.h"

namespace engine {
namespace {

class PlayerPrefsTrace : public testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/liftoff-trace-XXXXXX";
        const int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        tracePath_ = tmpl;
        ASSERT_TRUE(Trace::Open(tracePath_));
    }
    void TearDown() override {
        Trace::Close();
        unlink(tracePath_.c_str());
    }
    std::vector<nlohmann::json> Lines() {
        Trace::Flush();
        std::vector<nlohmann::json> out;
        std::ifstream in(tracePath_);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    MemoryPreferenceStore store_;
    testsupport::PrefsScope prefs_{store_};
    std::string tracePath_;
};

TEST_F(PlayerPrefsTrace, EveryWriteReachesTheStoreAndTheTrace) {
    PlayerPrefs::SetInt("coins", 150);
    PlayerPrefs::SetFloat("maxFly", 2.5f);
    PlayerPrefs::SetString("inv", "1,2");
    PlayerPrefs::DeleteKey("coins");
    PlayerPrefs::DeleteAll();
    const auto lines = Lines();
    const nlohmann::json expected[][2] = {
        {"coins", 150}, {"maxFly", 2.5}, {"inv", "1,2"}, {"coins", nullptr}, {"*", nullptr}};
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["ev"], "pref");
        EXPECT_EQ(lines[i]["key"], expected[i][0]);
        EXPECT_EQ(lines[i]["value"], expected[i][1]);
        EXPECT_TRUE(lines[i].contains("t"));
    }
}

TEST_F(PlayerPrefsTrace, ReadsGoToTheInstalledStoreAndAreNotTraced) {
    store_.SetInt("level", 4);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
    EXPECT_TRUE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
    {
        PlayerPrefs::Atomic scope;
        PlayerPrefs::SetInt("level", 5);
    }
    EXPECT_EQ(store_.GetInt("level", 0), 5);
    EXPECT_EQ(Lines().size(), 1u);

    // Without an installed store, writes land in the in-memory fallback, not in ours.
    PlayerPrefs::Install(nullptr);
    PlayerPrefs::SetInt("level", 9);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 9);
    EXPECT_EQ(store_.GetInt("level", 0), 5);
    PlayerPrefs::DeleteAll();
}

}  // namespace
}  // namespace engine
