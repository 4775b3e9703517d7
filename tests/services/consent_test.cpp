/*
 * Plays the consent question through clicks on the dialog's buttons, then reads the answer back
 * from UserConsentManager, the dialog's screen and the stored profile. StartFlow and
 * ShowCmpFromSettings report through callbacks, so the tests step the scene after a start or an
 * answer and before they look at the counters. The fixture's folder and profile outlive the scenes
 * built over them, which lets one test follow an answer from one scene into the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ServicesTestScene.h"
#include "platform/input/ScriptHooks.h"
#include "platform/services/ConsentManager.h"
#include "services/ConsentDialog.h"
#include "services/UserConsentManager.h"

using servicestest::ServicesScene;

namespace {

class ConsentFlow : public ::testing::Test {
protected:
    void SetUp() override { dir = servicestest::FreshDir("consent"); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    servicestest::Profile profile;
    std::filesystem::path dir;
};

TEST_F(ConsentFlow, AskingShowsTheDialogUntilThePlayerAnswersAndThenNeverAgain) {
    {
        ServicesScene s(dir, "test", "ask", /*headless=*/false);
        ASSERT_NE(UserConsentManager::Instance, nullptr);
        auto* dialog = s.root->GetComponentInChildren<ConsentDialog>();
        ASSERT_NE(dialog, nullptr);
        int finished = 0;
        UserConsentManager::Instance->StartFlow([&] { ++finished; });
        s.Step(0.1);
        EXPECT_TRUE(dialog->screen()->activeSelf());
        // The way back to the privacy options opens only once an answer exists: false here, true
        // after the Decline below.
        EXPECT_FALSE(UserConsentManager::Instance->NeedShowCmpButton());
        EXPECT_FALSE(
            engine::ScriptHooks::Click("Services/UI/Consent/Screen/Panel/Close"));  // no way around it
        EXPECT_TRUE(engine::ScriptHooks::Click("Services/UI/Consent/Screen/Panel/Decline"));
        s.Step(0.05);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(dialog->screen()->activeSelf());
        EXPECT_FALSE(UserConsentManager::Instance->GdprConsent());
        EXPECT_TRUE(UserConsentManager::Instance->NeedShowCmpButton());

        // From the settings: the privacy options change the answer.
        int closed = 0;
        // The stored answer is a refusal at this point, so the Accept below has to turn it from
        // false to true.
        UserConsentManager::Instance->ShowCmpFromSettings([&] { ++closed; });
        s.Step(0.05);
        EXPECT_TRUE(dialog->screen()->activeSelf());
        EXPECT_TRUE(engine::ScriptHooks::Click("Services/UI/Consent/Screen/Panel/Accept"));
        s.Step(0.05);
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(UserConsentManager::Instance->GdprConsent());
    }
    // The first scene ended with its block, so this one stands for a second launch over the same
    // profile. The flow finishes without a click, and the later Accept is read back, not the
    // earlier Decline.
    ServicesScene next(dir, "test", "ask", false);
    int finished = 0;
    UserConsentManager::Instance->StartFlow([&] { ++finished; });
    next.Step(0.05);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(next.root->GetComponentInChildren<ConsentDialog>()->screen()->activeSelf());
    EXPECT_TRUE(UserConsentManager::Instance->GdprConsent());
}

TEST_F(ConsentFlow, TheCommandLineAnswerIsTakenAtOnce) {
    struct Case {
        const char* consent;
        bool headless;
        bool expected;
    };
    for (const Case c : {Case{"", true, true}, Case{"no", true, false}, Case{"yes", false, true}}) {
        // The cases share one profile. An answer left by the case before could otherwise decide
        // this one, so the store is emptied before the scene is built.
        profile.store.DeleteAll();
        ServicesScene s(dir, "test", c.consent, c.headless);
        int finished = 0;
        UserConsentManager::Instance->StartFlow([&] { ++finished; });
        s.Step(0.05);
        EXPECT_EQ(finished, 1) << c.consent;
        EXPECT_FALSE(s.root->GetComponentInChildren<ConsentDialog>()->screen()->activeSelf()) << c.consent;
        EXPECT_EQ(UserConsentManager::Instance->GdprConsent(), c.expected) << c.consent;
        // The fallback of -1 tells "nothing stored" from a stored refusal: after "no" the key must
        // hold 0.
        EXPECT_EQ(profile.store.GetInt(engine::ConsentManager::kAnswerKey, -1), c.expected ? 1 : 0)
            << c.consent;
    }
}

}  // namespace
