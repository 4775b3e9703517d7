// Keyboard and gamepad in the game: Space, Enter and A are the finger on the game area unless a
// message box is open, when they press its default button; B is back, Start pauses.
#include <gtest/gtest.h>

#include "UiWorld.h"
#include "platform/core/Time.h"
#include "platform/input/InputButtons.h"
#include "profile/Stats.h"
#include "profile/WndOfflineMoney.h"
#include "ui/WndMainMenu.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"

namespace {

using engine::InputButton;
using engine::InputButtons;
using uitest::UiWorld;

void Press(UiWorld& w, InputButton b, bool down) {
    InputButtons::Push(b, down);
    w.Frame();
}

TEST(DesktopKeys, FingerButtonsHoldTheTouchOrPressTheMessageBoxDefault) {
    for (InputButton b : {InputButton::Space, InputButton::Enter, InputButton::PadA}) {
        SCOPED_TRACE(static_cast<int>(b));
        UiWorld w;
        w.Start();
        w.Run(1);
        ASSERT_NE(Game::Instance, nullptr);

        Press(w, b, true);
        EXPECT_TRUE(Game::Instance->m_isPressed) << "held like a finger on the game area";
        Press(w, b, false);
        EXPECT_FALSE(Game::Instance->m_isPressed);

        w.hub->ShowMessage("No internet connection!");
        ASSERT_TRUE(w.hub->m_msg->IsVisible());
        Press(w, b, true);
        EXPECT_FALSE(w.hub->m_msg->IsVisible()) << "OK was pressed";
        EXPECT_FALSE(Game::Instance->m_isPressed) << "the press did not reach the game";
        Press(w, b, false);
        EXPECT_FALSE(Game::Instance->m_isPressed);
    }
}

TEST(DesktopKeys, EnterTakesTheOfflineEarningsButNotTheVideoDoubling) {
    UiWorld w;
    w.Start();
    w.Run(1);
    const int before = Stats::coins();
    w.hub->OnOfflineMoney(57);
    ASSERT_TRUE(w.hub->m_offlineMoney->IsVisible());
    Press(w, InputButton::Enter, true);  // the buttons are still popping in: nothing to press yet
    EXPECT_FALSE(Game::Instance->m_isPressed) << "the box is open: the key is not a touch behind it";
    Press(w, InputButton::Enter, false);
    EXPECT_TRUE(w.hub->m_offlineMoney->IsVisible());
    EXPECT_EQ(Stats::coins(), before);
    w.Run(1);
    Press(w, InputButton::Enter, true);
    Press(w, InputButton::Enter, false);
    EXPECT_FALSE(w.hub->m_offlineMoney->IsVisible());
    EXPECT_EQ(Stats::coins(), before + 57);
}

TEST(DesktopKeys, PadBIsBackAndStartPausesAndContinuesARun) {
    UiWorld w;
    w.Start({.withPlayer = true});
    w.Run(1);
    w.hub->m_mainMenu->onClickSettings();
    ASSERT_TRUE(w.hub->m_mainMenu->m_settings->IsVisible());
    Press(w, InputButton::PadB, true);
    Press(w, InputButton::PadB, false);
    EXPECT_FALSE(w.hub->m_mainMenu->m_settings->IsVisible());

    // Start in the menu does nothing; during a run it pauses, and again it continues.
    Press(w, InputButton::PadStart, true);
    Press(w, InputButton::PadStart, false);
    EXPECT_FALSE(w.hub->m_pauseMenu->activeSelf());
    w.player->m_isWaiting = false;
    Data::s_isGrounded = true;
    Press(w, InputButton::PadStart, true);
    EXPECT_TRUE(w.hub->m_pauseMenu->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    Press(w, InputButton::PadStart, false);
    Press(w, InputButton::PadStart, true);
    EXPECT_FALSE(w.hub->m_pauseMenu->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

}  // namespace
