/*
 * Checks the player id: created on first use, kept in the preference store, and delivered through
 * a delayed callback. Once a valid id is stored it wins over the random generator; with an empty
 * store the id follows from the generator's seed. Tests therefore control the outcome by seeding
 * the generator and by clearing or overwriting the stored key.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/IdentityService.h"
#include "support/PrefsScope.h"

using engine::IdentityService;

namespace {

class IdentityTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::ClearSinks(); }
    void TearDown() override { engine::Log::SetStderr(true); }
    static std::vector<IdentityService::Result> Request(IdentityService& s) {
        std::vector<IdentityService::Result> got;
        s.RequestAsync([&got](const IdentityService::Result& r) { got.push_back(r); });
        // Stops 0.01 s short of the delay to show that nothing arrives early; the next tick goes
        // far beyond it.
        s.Tick(s.kAnswerSeconds - 0.01);
        EXPECT_TRUE(got.empty());  // answers a moment later
        s.Tick(10);
        return got;
    }
    engine::MemoryPreferenceStore store;
    testsupport::PrefsScope prefs{store};
};

TEST_F(IdentityTest, TheIdIsMadeOnceAndStaysAcrossStarts) {
    std::string first;
    {
        IdentityService s;
        auto got = Request(s);
        ASSERT_EQ(got.size(), 1u);
        ASSERT_TRUE(got[0].success);
        first = got[0].id;
        EXPECT_TRUE(IdentityService::IsValidId(first)) << first;
        // In the 8-4-4-4-12 UUID layout, index 14 opens the third group, where the version digit
        // stands.
        EXPECT_EQ(first[14], '4');
    }
    engine::Random::InitState(999);  // a different seed must not matter any more
    IdentityService reopened;
    auto got = Request(reopened);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, first);
    EXPECT_EQ(store.GetString(IdentityService::kIdKey, ""), first);
}

TEST_F(IdentityTest, IdsFollowTheSeedAndForeignValuesAreReplaced) {
    engine::Random::InitState(5);
    const std::string a = IdentityService().UserId();
    // Without this the stored id would be returned again and the seed would not be tested.
    store.DeleteAll();
    engine::Random::InitState(5);
    EXPECT_EQ(IdentityService().UserId(), a);
    store.DeleteAll();
    engine::Random::InitState(6);
    EXPECT_NE(IdentityService().UserId(), a);

    // A stored text that fails validation is treated like a missing id: a new one is made and
    // overwrites it.
    store.SetString(IdentityService::kIdKey, "not an id");
    const std::string fresh = IdentityService().UserId();
    EXPECT_TRUE(IdentityService::IsValidId(fresh));
    EXPECT_EQ(store.GetString(IdentityService::kIdKey, ""), fresh);
}

TEST_F(IdentityTest, AnUnreachableServiceAnswersWithAFailureAndStoresNothing) {
    IdentityService s;
    s.reachable(false);
    // A failure takes the same delayed route as a success, so Request's timing checks hold here
    // too.
    auto got = Request(s);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].success);
    EXPECT_TRUE(got[0].id.empty());
    EXPECT_FALSE(store.HasKey(IdentityService::kIdKey));
}

}  // namespace
