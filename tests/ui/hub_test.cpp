/*
 * Drives the hub, the `UIProc` that owns the flow between windows, inside a `UiWorld` and checks
 * which windows, money and clock state result. A test starts the world, usually runs a second of
 * game time to get past the loading window, then calls hub methods, clicks scene paths or queues
 * input, and reads the hub's window pointers. The start-up and routing tests also read a
 * `TraceFile`, which has to be opened before the action whose lines it should hold. Much of the
 * checked state is static (`Stats`, `Data`, `PlayerPrefs`, `Time::timeScale`) and so lives outside
 * the world object.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UiWorld.h"
#include "cosmetics/WndShopMenu.h"
#include "merge/WndMerge.h"
#include "platform/services/AdMediation.h"
#include "platform/services/ConsentManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "profile/WndAchievements.h"
#include "profile/WndOfflineMoney.h"
#include "services/Analytics.h"
#include "services/ServicesHost.h"
#include "services/YaMetrica.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndQuit.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"

namespace {

using uitest::StartOptions;
using uitest::TraceFile;
using uitest::UiWorld;

// The general debug lines (channel 0) of a trace.
std::vector<std::string> DebugLines(TraceFile& trace) {
    std::vector<std::string> out;
    for (auto& l : trace.Lines("debug"))
        if (l["channel"] == 0) out.push_back(l["text"]);
    return out;
}

// The order of the hub's own start-up lines: debug lines and window shows and hides.
std::vector<std::string> StartupSteps(TraceFile& trace) {
    std::vector<std::string> steps;
    for (auto& l : trace.Lines()) {
        const std::string ev = l["ev"];
        if (ev == "debug" && l["channel"] == 0) {
            const std::string text = l["text"];
            // Keeps the text up to and including the colon, so "FIRST launch: True" becomes "FIRST
            // launch:" and the step does not depend on the value. For a line without a colon, npos
            // + 1 wraps to 0 and the step is an empty string.
            steps.push_back(text.substr(0, text.find(':') + 1));
        } else if (ev == "window") {
            // A show becomes the name with "+", a hide the name with "-". One list can then hold
            // windows, debug lines and the preference write in the order they happened.
            steps.push_back(std::string(l["name"]) + (l["visible"] ? "+" : "-"));
        } else if (ev == "pref" && l["key"] == "init_ads_delay") {
            steps.push_back("init_ads_delay");
        }
    }
    return steps;
}

// Runs the same start-up with both consent answers. The step order and the services started must
// not differ; only the consent value handed to the ad SDK follows the answer.
TEST(HubStartup, RunsItsStepsInOrderAndStartsTheServicesAfterConsent) {
    for (const char* answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        UiWorld w;
        TraceFile trace;
        w.Start({.consent = answer});
        // Stays empty until the SDK reports, which keeps "no event yet" apart from "event with
        // consent refused". A plain bool would make the two look alike in the "no" round.
        std::optional<bool> sdkConsent;
        ServicesHost::Instance->ads().OnSdkInitialized.AddListener(
            [&](const engine::AdMediation::SdkConfiguration& c) { sdkConsent = c.HasUserConsent; });
        w.Frame();

        // Read after a single frame, so these are the steps taken before the consent answer has
        // had time to start anything.
        const std::vector<std::string> first = StartupSteps(trace);
        const std::vector<std::string> expected = {
            "FIRST launch:", "DAY:", "Anti CHEAT:", "Loading+", "init_ads_delay",
            // The menu's own show: its double-diamonds button and the settings window go.
            "MainMenu+", "X2Diamonds-", "Settings-", "GameWin-", "GameOver-", "Shop-", "ShopNewSkins-",
            "SkinOffer-", "Achievements-"};
        // Must stop the test on failure: the next line forms `first.begin() + expected.size()`,
        // which would run past the end of a shorter list. Only this prefix is compared, so further
        // steps may follow it.
        ASSERT_GE(first.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + expected.size()), expected);
        EXPECT_EQ(DebugLines(trace).front(), "FIRST launch: True");
        EXPECT_TRUE(w.hub->m_wndLoading->IsVisible());

        // The consent answer arrives on a later frame; the services start; 0.6 s of game time
        // later the loading window goes and the offline check stores the session time.
        w.Run(0.5f);
        EXPECT_TRUE(ADs::_initialized);
        EXPECT_TRUE(Analytics::_isInitialized);
        // At 0.5 s the services are up, but the 0.6 s delay that follows the consent answer has
        // not passed. The next 0.3 s brings the total to 0.8 s, enough for the delay plus the
        // frame or so the answer took.
        EXPECT_TRUE(w.hub->m_wndLoading->IsVisible());
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("lastSession"));
        w.Run(0.3f);
        EXPECT_FALSE(w.hub->m_wndLoading->IsVisible());
        EXPECT_TRUE(engine::PlayerPrefs::HasKey("lastSession"));
        // The identity answer started the metrics service.
        EXPECT_TRUE(YaMetrica::_initialized);
        w.Run(2);
        // Reading an empty optional is undefined, so a missing SDK event has to end the test here.
        ASSERT_TRUE(sdkConsent.has_value());
        // The `std::string` makes this compare characters; comparing two `const char*` would
        // compare addresses.
        EXPECT_EQ(*sdkConsent, std::string(answer) == "yes");
        EXPECT_TRUE(w.hub->m_mainMenu->IsVisible());
    }
}

// With "ask" the consent question stays open. Three seconds is five times the 0.6 s loading delay,
// which shows that start-up waits for the answer and not for the clock.
TEST(HubStartup, WithoutAnAnswerTheLoadingWindowStaysAndNothingStarts) {
    UiWorld w;
    w.Start({.consent = "ask"});
    w.Run(3);
    EXPECT_TRUE(w.hub->m_wndLoading->IsVisible());
    EXPECT_FALSE(ADs::_initialized);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("lastSession"));

    // Answering late has to resume the same path: services first, then the delay. One second
    // covers both.
    engine::ConsentManager::Instance().Answer(true);
    w.Run(1);
    EXPECT_FALSE(w.hub->m_wndLoading->IsVisible());
    EXPECT_TRUE(ADs::_initialized);
}

TEST(HubStartup, ALaterStartIsNotTheFirstAndMayOpenTheOfflineEarnings) {
    UiWorld w;
    w.Start();
    // The first launch must get past its loading window, because that is when `lastSession` is
    // stored. The time away on the second launch is measured from it.
    w.Run(1);
    {
        // Opened after the first launch, so `front()` is the line of the second one.
        TraceFile trace;
        w.Restart({}, 3600);
        w.Frame();
        EXPECT_EQ(DebugLines(trace).front(), "FIRST launch: False");
        // One frame in, the loading window is still due to stay up; the earnings open only once
        // its delay is over.
        EXPECT_FALSE(w.hub->m_offlineMoney->IsVisible());
        w.Run(1);
        // An hour away at cash level 1: the capped 200 coins.
        EXPECT_TRUE(w.hub->m_offlineMoney->IsVisible());
        EXPECT_EQ(w.hub->m_offlineMoney->m_money, 200);
    }
    // Taken before the claim, so the checks measure the 200 added and do not depend on what a new
    // player starts with.
    const int coins = Stats::coins();
    w.hub->m_offlineMoney->onClickGetMoneys();
    EXPECT_EQ(Stats::coins(), coins + 200);
    EXPECT_FALSE(w.hub->m_offlineMoney->IsVisible());
    // The menu label has to follow the claim at once, with no frame run in between.
    EXPECT_EQ(w.hub->m_mainMenu->m_coinsText->text(), std::to_string(coins + 200));
}

// Application pause: the pause menu opens only during a flight.
TEST(HubPause, OnlyAFlightIsPausedAndContinueRestartsTheClock) {
    // The three flags describe the player and `pauses` is the expected result. Flying has no flag
    // of its own: it is the case where waiting, grounded and crashed are all false.
    struct Case {
        const char* name;
        bool waiting, grounded, crashed;
        bool pauses;
    };
    const Case cases[] = {
        {"waiting at the start", true, false, false, false},
        {"riding on the ground", false, true, false, false},
        {"crashed", false, false, true, false},
        {"flying", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.Start({.withPlayer = true});
        w.Run(1);
        // The flags are written directly instead of simulating a flight, and only after the second
        // of start-up, so the start-up cannot overwrite them.
        w.player->m_isWaiting = c.waiting;
        w.player->m_isCrashed = c.crashed;
        Data::s_isGrounded = c.grounded;
        // The pause is only queued here; the hub sees it when the next frame is run.
        w.scene->QueueApplicationPause(true);
        w.Frame();
        EXPECT_EQ(w.hub->m_pauseMenu->activeSelf(), c.pauses);
        EXPECT_EQ(engine::Time::timeScale, c.pauses ? 0.0f : 1.0f);
        // Resuming changes nothing; the pause menu's button continues.
        w.scene->QueueApplicationPause(false);
        w.Frame();
        EXPECT_EQ(w.hub->m_pauseMenu->activeSelf(), c.pauses);
        if (c.pauses) {
            // Clicks through the event system by scene path instead of calling the handler, so it
            // also covers the wiring of the button.
            EXPECT_TRUE(engine::EventSystem::current()->ClickPath("Canvas/Pause/Card/Continue"));
            EXPECT_FALSE(w.hub->m_pauseMenu->activeSelf());
            EXPECT_EQ(engine::Time::timeScale, 1.0f);
        }
    }
}

// Gives each test its own world, already past the loading window, with the main menu as the
// starting point. `Traced` counts shows and hides together, as both write a "window" line.
class HubRouting : public ::testing::Test {
protected:
    void SetUp() override {
        w.Start();
        w.Run(1);
    }
    // Shows and hides of one window from now on.
    int Traced(TraceFile& t, const std::string& name) {
        int n = 0;
        for (auto& l : t.Lines("window")) n += l["name"] == name;
        return n;
    }
    UiWorld w;
};

TEST_F(HubRouting, HidingAHiddenMainMenuRunsNoHook) {
    TraceFile trace;
    w.hub->ShowMainMenu(false);
    w.hub->ShowMainMenu(false);
    // The first hide writes one line and the second must write none, so the count is 1 and not 2.
    // It is read before the menu is shown again, which would add a line.
    EXPECT_EQ(Traced(trace, "MainMenu"), 1);
    EXPECT_FALSE(w.hub->m_mainMenu->IsVisible());
    w.hub->ShowMainMenu(true);
    EXPECT_TRUE(w.hub->m_mainMenu->IsVisible());
}

TEST_F(HubRouting, NextAndRestartGoBackToTheMenu) {
    Stats::level(5);
    // The menu is hidden first, otherwise finding it visible after Next would prove nothing. The
    // game-over half does the same.
    w.hub->ShowMainMenu(false);
    w.hub->ShowWin(5);
    EXPECT_TRUE(w.hub->m_wndGameWin->IsVisible());
    EXPECT_EQ(w.hub->m_wndGameWin->m_txtComplete->text(), "LEVEL 5\nCOMPLETED!");
    EXPECT_TRUE(engine::EventSystem::current()->ClickPath("Canvas/GameWin/Card/Next"));
    EXPECT_EQ(Stats::level(), 6);
    EXPECT_FALSE(w.hub->m_wndGameWin->IsVisible());
    EXPECT_TRUE(w.hub->m_mainMenu->IsVisible());

    w.hub->ShowMainMenu(false);
    w.hub->ShowGameOver(125, true);
    EXPECT_TRUE(w.hub->m_wndGameOver->IsVisible());
    w.hub->onClickRestart();
    EXPECT_FALSE(w.hub->m_wndGameOver->IsVisible());
    EXPECT_TRUE(w.hub->m_mainMenu->IsVisible());
}

TEST_F(HubRouting, StoreClosesTheWorkshopThenOpensTheShop) {
    w.hub->m_mainMenu->onClickMergeShow();
    EXPECT_TRUE(WndMerge::IsVisible());
    // The open workshop switches the hub's canvas to camera space. Opening the store must undo
    // that as well as close the workshop, hence the overlay check below.
    EXPECT_EQ(w.hub->GetComponent<engine::Canvas>()->renderMode(), engine::RenderMode::ScreenSpaceCamera);
    w.hub->OnClickOpenStore(true);
    EXPECT_FALSE(WndMerge::IsVisible());
    EXPECT_EQ(w.hub->GetComponent<engine::Canvas>()->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
    EXPECT_TRUE(w.hub->m_wndShop->IsVisible());
}

TEST_F(HubRouting, MessagesRateUsOfflineMoneyAndTheTutorialCatcher) {
    w.hub->ShowMessage("No internet connection!");
    EXPECT_TRUE(w.hub->m_msg->IsVisible());
    EXPECT_EQ(w.hub->m_msg->m_text->text(), "No internet connection!");

    // A fresh player is not asked yet; the settings entry forces it.
    EXPECT_FALSE(w.hub->ShowRateUS(false));
    EXPECT_FALSE(w.hub->m_wndRateUS->IsVisible());
    EXPECT_TRUE(w.hub->ShowRateUS(true));
    EXPECT_TRUE(w.hub->m_wndRateUS->IsVisible());

    w.hub->OnOfflineMoney(57);
    EXPECT_TRUE(w.hub->m_offlineMoney->IsVisible());
    EXPECT_EQ(w.hub->m_offlineMoney->m_MoneyText->text(), "57");

    ASSERT_NE(w.hub->m_triggerEmpty, nullptr);
    EXPECT_NE(w.hub->m_triggerEmpty->GetComponent<TouchSurface>(), nullptr);
    // The catcher object is switched off only between the start and the end of the desk tutorial,
    // so a missing end call would leave it inactive.
    w.hub->OnTutorialDeskStart();
    EXPECT_FALSE(w.hub->m_triggerEmpty->activeSelf());
    w.hub->OnTutorialDeskEnd();
    EXPECT_TRUE(w.hub->m_triggerEmpty->activeSelf());

    // The merge button merely serves as something selected; `UpdateData` has to clear the
    // selection whatever it was.
    engine::EventSystem::current()->SetSelectedGameObject(w.hub->m_mainMenu->m_mergeButton.get());
    w.hub->UpdateData();
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
}

// Back (Esc): the top window first, then the pause of a run; the pause menu continues.
TEST(HubBack, ClosesTheTopWindowOrPausesTheRun) {
    UiWorld w;
    w.Start({.withPlayer = true});
    w.Run(1);
    w.hub->m_mainMenu->onClickSettings();
    // Opened after the settings, so it is the top window and the first Back must close it while
    // leaving the settings open.
    w.hub->ShowMessage("hello");
    engine::Input::PushKey(engine::Key::Back);
    w.Frame();
    EXPECT_FALSE(w.hub->m_msg->IsVisible());
    EXPECT_TRUE(w.hub->m_mainMenu->m_settings->IsVisible());
    engine::Input::PushKey(engine::Key::Back);
    w.Frame();
    EXPECT_FALSE(w.hub->m_mainMenu->m_settings->IsVisible());

    // In the menu with nothing over it, back asks "Quit?"; back again closes the question.
    EXPECT_TRUE(w.hub->OnBack());
    EXPECT_TRUE(w.hub->m_wndQuit->IsVisible());
    EXPECT_TRUE(w.hub->OnBack());
    EXPECT_FALSE(w.hub->m_wndQuit->IsVisible());

    // A run in progress pauses; back again continues.
    w.player->m_isWaiting = false;
    // A grounded ride is deliberate: an application pause leaves it running, as the pause cases
    // above show, but Back pauses it.
    Data::s_isGrounded = true;
    EXPECT_TRUE(w.hub->OnBack());
    EXPECT_TRUE(w.hub->m_pauseMenu->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(w.hub->OnBack());
    EXPECT_FALSE(w.hub->m_pauseMenu->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

// The hub holds its windows weakly: a window that is destroyed reads as gone, and every hub
// action that would have used it does nothing instead of touching a freed window.
TEST(HubLifetimes, DestroyedWindowsReadEmptyAndTheHubGoesOn) {
    // `window` finds the object to destroy and `held` tells whether the hub's pointer is still
    // set. `window` dereferences that pointer, so it may be called only while `held` is true. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* name;
        engine::GameObject* (*window)(UIProc&);
        bool (*held)(UIProc&);
    };
    const Case cases[] = {
        {"message", [](UIProc& h) { return &h.m_msg->gameObject(); },
         [](UIProc& h) { return bool(h.m_msg); }},
        {"rate us", [](UIProc& h) { return &h.m_wndRateUS->gameObject(); },
         [](UIProc& h) { return bool(h.m_wndRateUS); }},
        {"game over", [](UIProc& h) { return &h.m_wndGameOver->gameObject(); },
         [](UIProc& h) { return bool(h.m_wndGameOver); }},
        {"shop", [](UIProc& h) { return &h.m_wndShop->gameObject(); },
         [](UIProc& h) { return bool(h.m_wndShop); }},
        {"achievements", [](UIProc& h) { return &h.m_wndAchievements->gameObject(); },
         [](UIProc& h) { return bool(h.m_wndAchievements); }},
        {"pause menu", [](UIProc& h) { return h.m_pauseMenu.get(); },
         [](UIProc& h) { return bool(h.m_pauseMenu); }},
        {"settings", [](UIProc& h) { return &h.m_mainMenu->m_settings->gameObject(); },
         [](UIProc& h) { return bool(h.m_mainMenu->m_settings); }},
        {"main menu", [](UIProc& h) { return &h.m_mainMenu->gameObject(); },
         [](UIProc& h) { return bool(h.m_mainMenu); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld w;
        w.Start();
        w.Run(1);
        UIProc& hub = *w.hub;
        // Guards the call to `window` below, and shows that the later empty reading comes from the
        // destruction.
        ASSERT_TRUE(c.held(hub));
        w.scene->Destroy(c.window(hub));
        // `Destroy` is followed by a frame before the pointer is tested, so the removal has taken
        // effect by then.
        w.Frame();
        EXPECT_FALSE(c.held(hub));

        // The same calls run in each case, so one of them meets the missing window while the
        // others take their usual path. Apart from `OnBack`, which must still return true, getting
        // through them without a crash is the whole check.
        hub.ShowMessage("hello");
        hub.ShowRateUS(true);
        hub.ShowGameOver(120, true);
        hub.OnClickOpenStore(true);
        EXPECT_TRUE(hub.OnBack());
        hub.onClickRestart();
        hub.ShowMainMenu(true);
        hub.UpdateData();
        w.Run(1);
    }
}

}  // namespace
