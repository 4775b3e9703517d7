/*
 * Checks the base window's contract with a small probe that logs its show and hide hooks, then the
 * message box built on it. Time passes only through Step, which feeds the scene fixed frame
 * lengths, so delayed hides can be checked just before and just after they are due. The log
 * belongs to the fixture and must be attached to the probe before its first Show or Hide.
 */
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiWorld.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "support/Reset.h"
#include "ui/wndMessage.h"

namespace {

// A window that records its hooks.
class Probe : public Window {
public:
    // Not owned, and the hooks use it without a null check.
    std::vector<std::string>* log = nullptr;
    void onShowWnd() override { log->push_back("show"); }
    void onHideWnd() override { log->push_back("hide"); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        wnd = scene.CreateGameObject("Probe")->AddComponent<Probe>();
        wnd->log = &log;
    }
    void Step(float dt = 0.05f) { scene.Frame(dt); }

    // Declared before the scene, so it is constructed first and destroyed after the scene has
    // gone.
    testsupport::ResetScope reset;
    engine::Scene scene;
    Probe* wnd = nullptr;
    std::vector<std::string> log;
};

TEST_F(WindowTest, HooksRunOnEveryCallAndVisibilityIsTheObjectsOwnFlag) {
    wnd->Show(true);  // already visible: the hook runs again
    wnd->Show(true);
    wnd->Show(false);
    wnd->Show(false);
    // Repeated calls are not filtered: two shows and two hides give four entries.
    EXPECT_EQ(log, (std::vector<std::string>{"show", "show", "hide", "hide"}));
    EXPECT_FALSE(wnd->IsVisible());

    // A visible window under a hidden parent is still "visible" itself.
    engine::GameObject* parent = scene.CreateGameObject("Parent");
    wnd->transform().SetParent(&parent->transform(), false);
    wnd->Show(true);
    // IsVisible reads the window's own flag, so hiding the parent does not change it.
    parent->SetActive(false);
    EXPECT_TRUE(wnd->IsVisible());
}

TEST_F(WindowTest, DelayedHideRunsItsActionThenOnEveryLaterHide) {
    int actions = 0;
    wnd->Hide(0.6f, [&] { ++actions; });
    for (int i = 0; i < 11; ++i) Step();  // 0.55 s
    EXPECT_TRUE(wnd->IsVisible());
    EXPECT_EQ(actions, 0);
    // 0.55 s have passed; this step makes 0.65 and crosses the 0.6 limit.
    Step(0.1f);
    EXPECT_FALSE(wnd->IsVisible());
    EXPECT_EQ(actions, 1);
    // The hook runs when the delay ends, not when Hide is called, and only once.
    EXPECT_EQ(log, (std::vector<std::string>{"hide"}));

    // The action stays set: a later plain hide runs it again, a show does not.
    wnd->Show(true);
    wnd->Hide();
    EXPECT_EQ(actions, 2);
}

TEST_F(WindowTest, DelayedHideWaitsForTheGameClock) {
    engine::Time::timeScale = 0;
    wnd->Hide(0.6f, nullptr);
    // 60 steps of 0.05 are 3 s of frames, but at time scale 0 none of it counts towards the delay.
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_TRUE(wnd->IsVisible());
    engine::Time::timeScale = 1;
    // 13 steps give 0.65 s of game time, so the whole delay is still served after the clock
    // resumes.
    for (int i = 0; i < 13; ++i) Step();
    EXPECT_FALSE(wnd->IsVisible());
    // The time scale is global and would otherwise carry over into later tests.
    engine::Time::Reset();
}

TEST_F(WindowTest, ShowAndHideAreTracedWithTheWindowsName) {
    // The trace must be open before the calls that it is to record.
    uitest::TraceFile trace;
    wnd->Show(true);
    wnd->Hide();
    auto lines = trace.Lines("window");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["name"], "Probe");
    EXPECT_EQ(lines[0]["visible"], true);
    EXPECT_EQ(lines[1]["visible"], false);
}

TEST_F(WindowTest, MessageBoxShowsItsTextAndOkHidesIt) {
    engine::GameObject* go = scene.CreateGameObject("Message");
    auto* msg = go->AddComponent<wndMessage>();
    msg->m_text = scene.CreateGameObject("Text", &go->transform())->AddComponent<engine::Text>();
    // The object starts inactive, so Show has to activate it as well as set the text.
    go->SetActive(false);
    msg->Show("+ 200 DIAMONDS");  // a literal, as the run rules pass it
    EXPECT_TRUE(msg->IsVisible());
    EXPECT_EQ(msg->m_text->text(), "+ 200 DIAMONDS");
    msg->onClickOK();
    EXPECT_FALSE(msg->IsVisible());
}

}  // namespace
