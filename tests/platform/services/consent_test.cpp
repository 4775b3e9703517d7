/*
 * Drives the consent dialogs as a player would and checks the resulting answer, its stored form
 * and the callbacks. A manager opens a dialog or finds that none is needed; Answer or Dismiss
 * closes it, and the completion callback arrives on a later Tick. The answer lives in the
 * preference store as 1 or 0, which is how a second manager learns what the first was told. Tests
 * seed or read that key directly to stand for earlier starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/ConsentManager.h"
#include "support/PrefsScope.h"

using engine::ConsentManager;
using Dialog = engine::ConsentManager::Dialog;
using Mode = engine::ConsentManager::Mode;

namespace {

class ConsentTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::ClearSinks(); }
    void TearDown() override { engine::Log::SetStderr(true); }
    // Declared before prefs because the scope is built from it; members are also destroyed in
    // reverse order, so the store outlives the scope.
    engine::MemoryPreferenceStore store;
    testsupport::PrefsScope prefs{store};
};

TEST(ConsentMode, ParsesTheThreeAnswers) {
    Mode m = Mode::Ask;
    EXPECT_TRUE(ConsentManager::ParseMode("yes", m));
    EXPECT_EQ(m, Mode::Yes);
    EXPECT_TRUE(ConsentManager::ParseMode("no", m));
    EXPECT_EQ(m, Mode::No);
    EXPECT_TRUE(ConsentManager::ParseMode("ask", m));
    EXPECT_EQ(m, Mode::Ask);
    // Matching is case-sensitive, and a rejected word leaves the output argument alone: m is still
    // Ask from the last good parse.
    for (const char* bad : {"", "YES", "maybe", "1"}) {
        EXPECT_FALSE(ConsentManager::ParseMode(bad, m)) << bad;
        EXPECT_EQ(m, Mode::Ask) << bad;
    }
}

TEST_F(ConsentTest, FirstStartAsksOnceAndTheAnswerIsKeptForTheNextStart) {
    {
        // The inner block ends this manager's life, so the one created afterwards can know the
        // answer through the store alone.
        ConsentManager cmp(Mode::Ask);
        std::vector<Dialog> shown;
        cmp.DialogChanged += [&](Dialog d) { shown.push_back(d); };
        int finished = 0;
        EXPECT_FALSE(cmp.NeedShowCmpButton());
        cmp.StartFlow([&] { ++finished; });
        cmp.Tick();
        EXPECT_EQ(cmp.dialog(), Dialog::FirstStart);
        EXPECT_EQ(finished, 0);
        cmp.Dismiss();  // the first question needs an answer
        EXPECT_EQ(cmp.dialog(), Dialog::FirstStart);
        cmp.Answer(false);
        EXPECT_EQ(finished, 0);  // delivered at the next tick, not inside the click
        cmp.Tick();
        // The second tick shows that the callback is not delivered twice.
        cmp.Tick();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(cmp.dialog(), Dialog::None);
        // Two changes in total: the ignored Dismiss raised no event.
        EXPECT_THAT(shown, ::testing::ElementsAre(Dialog::FirstStart, Dialog::None));
        EXPECT_FALSE(cmp.GdprConsent());
    }
    // The default of -1 tells a stored "no" (0) from a missing key.
    EXPECT_EQ(store.GetInt(ConsentManager::kAnswerKey, -1), 0);
    ConsentManager next(Mode::Ask);
    int finished = 0;
    next.StartFlow([&] { ++finished; });
    EXPECT_EQ(next.dialog(), Dialog::None);
    // Even with no dialog to show, the callback waits for the tick instead of running inside
    // StartFlow.
    EXPECT_EQ(finished, 0);
    next.Tick();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(next.GdprConsent());
    EXPECT_TRUE(next.NeedShowCmpButton());
}

TEST_F(ConsentTest, AForcedAnswerReplacesTheStoredOneWithoutADialog) {
    struct Case {
        Mode mode;
        std::optional<int> stored;
        bool expected;
    };
    // The third case, for example, starts with a stored 1 and must end with 0, since the mode
    // outranks the store.
    const Case cases[] = {{Mode::Yes, std::nullopt, true},
                          {Mode::Yes, 0, true},
                          {Mode::No, 1, false},
                          {Mode::No, std::nullopt, false}};
    for (const auto& c : cases) {
        store.DeleteAll();
        if (c.stored) store.SetInt(ConsentManager::kAnswerKey, *c.stored);
        ConsentManager cmp(c.mode);
        int finished = 0, closed = 0;
        cmp.StartFlow([&] { ++finished; });
        cmp.ShowConsentDialog(true, [&] { ++closed; });
        cmp.ShowPrivacyOptions([&] { ++closed; });
        EXPECT_EQ(cmp.dialog(), Dialog::None);
        cmp.Tick();
        EXPECT_EQ(finished, 1);
        // Both dialog requests complete on the same tick although neither opened anything.
        EXPECT_EQ(closed, 2);
        EXPECT_EQ(cmp.GdprConsent(), c.expected);
        EXPECT_EQ(store.GetInt(ConsentManager::kAnswerKey, -1), c.expected ? 1 : 0);
    }
}

TEST_F(ConsentTest, SettingsDialogsCanChangeOrKeepTheAnswer) {
    store.SetInt(ConsentManager::kAnswerKey, 1);
    ConsentManager cmp(Mode::Ask);
    int closed = 0;
    cmp.ShowConsentDialog(false, [&] { ++closed; });  // already answered: nothing to ask
    EXPECT_EQ(cmp.dialog(), Dialog::None);
    cmp.Tick();
    EXPECT_EQ(closed, 1);

    // Passing true opens the dialog although an answer exists. Dismiss then keeps the stored yes
    // and still runs the closing callback.
    cmp.ShowConsentDialog(true, [&] { ++closed; });
    EXPECT_EQ(cmp.dialog(), Dialog::Consent);
    cmp.Dismiss();
    cmp.Tick();
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(cmp.GdprConsent());

    cmp.ShowPrivacyOptions([&] { ++closed; });
    EXPECT_EQ(cmp.dialog(), Dialog::PrivacyOptions);
    cmp.Answer(false);
    cmp.Tick();
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(cmp.GdprConsent());
}

TEST_F(ConsentTest, AForeignStoredValueCountsAsNotAnswered) {
    store.SetString(ConsentManager::kAnswerKey, "sure");
    ConsentManager cmp(Mode::Ask);
    EXPECT_FALSE(cmp.StoredAnswer().has_value());
    // An empty callback is allowed here.
    cmp.StartFlow(nullptr);
    EXPECT_EQ(cmp.dialog(), Dialog::FirstStart);
    cmp.Answer(true);
    // The answer is readable right after Answer, with no tick in between; the tick matters for
    // callbacks.
    EXPECT_EQ(cmp.StoredAnswer(), std::optional<bool>(true));
}

}  // namespace
