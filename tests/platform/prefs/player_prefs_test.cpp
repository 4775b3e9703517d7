/*
 * Checks that PlayerPrefs passes reads and writes to the installed store and records the writes in
 * the trace. Each test installs an in-memory store and opens a trace in a temporary file, calls
 * the static functions, then reads the file back as one JSON object per line. The trace must be
 * open before the first write and is flushed before it is read.
 */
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
        // mkstemp replaces the X characters in place, so this has to be a writable array. The
        // descriptor is closed at once because the trace is opened by path.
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
    // Declared after store_, so the store exists before the scope receives it and is destroyed
    // only after the scope.
    testsupport::PrefsScope prefs_{store_};
    std::string tracePath_;
};

TEST_F(PlayerPrefsTrace, EveryWriteReachesTheStoreAndTheTrace) {
    PlayerPrefs::SetInt("coins", 150);
    PlayerPrefs::SetFloat("maxFly", 2.5f);
    PlayerPrefs::SetString("inv", "1,2");
    PlayerPrefs::SetIntLater("FPS", 60);  // traced when it is set, not when it reaches the disk
    PlayerPrefs::DeleteKey("coins");
    PlayerPrefs::DeleteAll();
    const auto lines = Lines();
    // Deletions are traced as a write of null, and DeleteAll as one line with the key "*", however
    // many keys it removes.
    const nlohmann::json expected[][2] = {{"coins", 150}, {"maxFly", 2.5},    {"inv", "1,2"},
                                          {"FPS", 60},    {"coins", nullptr}, {"*", nullptr}};
    // Stops the test on a mismatch, since the loop below uses the index of each line to read
    // expected.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["ev"], "pref");
        EXPECT_EQ(lines[i]["key"], expected[i][0]);
        EXPECT_EQ(lines[i]["value"], expected[i][1]);
        EXPECT_TRUE(lines[i].contains("t"));
    }
}

TEST_F(PlayerPrefsTrace, ReadsGoToTheInstalledStoreAndAreNotTraced) {
    // Written straight to the store, past PlayerPrefs, so it leaves no line. The single line
    // counted below is the write inside the scope, which also shows that the scope adds none of
    // its own.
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
    // Runs while the fallback is still in use, so the level 9 does not stay behind in it.
    PlayerPrefs::DeleteAll();
}

TEST_F(PlayerPrefsTrace, WritesOfOneTransactionCarryItsNumberAndOthersNone) {
    PlayerPrefs::SetInt("alone", 1);
    {
        PlayerPrefs::Atomic outer;
        PlayerPrefs::SetInt("coins", 10);
        {
            PlayerPrefs::Atomic inner;  // nested: still the outer transaction
            PlayerPrefs::SetString("mask", "101");
        }
        // Written after the inner scope has closed: the transaction ends with the outermost scope,
        // so this line still carries the same number.
        PlayerPrefs::SetInt("skin", 2);
    }
    {
        PlayerPrefs::Atomic next;
        PlayerPrefs::DeleteKey("alone");
    }
    PlayerPrefs::SetInt("after", 1);
    EXPECT_EQ(PlayerPrefs::transaction(), 0);
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_FALSE(lines[0].contains("tx"));
    ASSERT_TRUE(lines[1].contains("tx"));
    const auto first = lines[1]["tx"];
    EXPECT_EQ(lines[2]["tx"], first);
    EXPECT_EQ(lines[3]["tx"], first);
    ASSERT_TRUE(lines[4].contains("tx"));
    // Numbers rise by one per outermost scope. The nested scope used none up, and the starting
    // number is left open because only the difference matters.
    EXPECT_EQ(lines[4]["tx"].get<long long>(), first.get<long long>() + 1);
    EXPECT_FALSE(lines[5].contains("tx"));
}

}  // namespace
}  // namespace engine
