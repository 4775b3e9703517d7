// Back (Esc) closes what is open, topmost first, and asks "Quit?" only over a bare main menu;
// the question and the pause card end the game the way closing the window does.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "UiWorld.h"
#include "platform/core/Application.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "profile/WndOfflineMoney.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndQuit.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"

namespace {

using uitest::UiWorld;

// Fixture with a started game on its main menu and the settled first second behind it. Each test
// drives `w` by key presses or clicks and reads the result from the hub's windows or from the
// process-wide quit request.
class BackKey : public ::testing::Test {
protected:
    // Also called by the table test for every case: Start first quits the running scene and resets
    // the shared state, so no window carries over, while the profile in `w.prefs` does.
    void SetUp() override {
        engine::Application::ResetQuit();
        w.Start();
        w.Run(1);
    }
    void TearDown() override { engine::Application::ResetQuit(); }
    // PushKey only queues the key; the frame dispatches it, so its effect can be checked on
    // return.
    void Back() {
        engine::Input::PushKey(engine::Key::Back);
        w.Frame();
    }
    bool Click(const char* path) { return engine::EventSystem::current()->ClickPath(path); }
    bool Asks() const { return w.hub->m_wndQuit->IsVisible(); }
    UiWorld w;
};

// What is open when Back comes, what it closes, and whether it asks.
TEST_F(BackKey, ClosesTheTopmostWindowFirstAndAsksOnlyOverTheBareMenu) {
    struct Case {
        const char* name;
        std::function<void(UiWorld&)> open;
        std::function<bool(UiWorld&)> stillOpen;  // after one Back
        bool asks;                                // the first Back asks "Quit?"
    };
    const Case cases[] = {
        {"bare main menu", [](UiWorld&) {}, [](UiWorld&) { return false; }, true},
        {"settings", [](UiWorld& u) { u.hub->m_mainMenu->onClickSettings(); },
         [](UiWorld& u) { return u.hub->m_mainMenu->m_settings->IsVisible(); }, false},
        {"message over settings",
         [](UiWorld& u) {
             u.hub->m_mainMenu->onClickSettings();
             // Opened last, so it is the topmost. The check below is true if the message stayed or
             // the settings went too; false therefore means that one Back closed exactly one
             // window.
             u.hub->m_msg->Show("hello");
         },
         [](UiWorld& u) { return u.hub->m_msg->IsVisible() || !u.hub->m_mainMenu->m_settings->IsVisible(); },
         false},
        {"offline earnings wait for a choice", [](UiWorld& u) { u.hub->OnOfflineMoney(50); },
         [](UiWorld& u) { return u.hub->m_offlineMoney->IsVisible(); }, false},
        {"game over waits for a choice",
         [](UiWorld& u) {
             u.hub->ShowMainMenu(false);
             u.hub->ShowGameOver(40, false);
         },
         [](UiWorld& u) { return u.hub->m_wndGameOver->IsVisible(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.open(w);
        w.Frame();
        Back();
        EXPECT_EQ(Asks(), c.asks);
        // The expectation comes from the case's name: one containing "wait" must keep its window
        // after Back, as "game over waits for a choice" does, and "settings" must not. Renaming a
        // case can change what it tests.
        if (!c.asks) EXPECT_EQ(c.stillOpen(w), std::string(c.name).find("wait") != std::string::npos);
        EXPECT_FALSE(engine::Application::quitRequested());
    }
}

TEST_F(BackKey, TheQuestionClosesWithBackOrNoAndQuitsWithYes) {
    Back();
    ASSERT_TRUE(Asks());
    EXPECT_EQ(w.Find<engine::Text>("Canvas/Quit/Card/Title/Text")->text(), "Quit?");
    // Back on the open question counts as No, and the menu beneath stays.
    Back();
    EXPECT_FALSE(Asks());
    EXPECT_TRUE(w.hub->m_mainMenu->IsVisible());
    Back();
    ASSERT_TRUE(Click("Canvas/Quit/Card/No"));
    EXPECT_FALSE(Asks());
    EXPECT_FALSE(engine::Application::quitRequested());
    Back();
    ASSERT_TRUE(Click("Canvas/Quit/Card/Yes"));
    EXPECT_TRUE(engine::Application::quitRequested());
}

// One click ends the game here, with no "Quit?" in between.
TEST_F(BackKey, ThePauseCardQuits) {
    w.hub->onClickPauseOpen();
    w.Frame();
    ASSERT_TRUE(Click("Canvas/Pause/Quit"));
    EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
