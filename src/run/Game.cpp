/*
 * Turns touches, ad events and the end of a run into calls on the menus, the stats and
 * GameManager. A touch leaves a one-step tap in Data and a held state in m_isPressed, which
 * PlayerController reads in its physics step. When GameManager ends the run it calls OnGameOver,
 * which stores the result, shows or schedules the window and then fires gameOverSettled.
 */
#include "run/Game.h"

#include <cmath>
#include <string>

#include "fx/SoundsMan.h"
#include "fx/Vibro.h"
#include "merge/WndMerge.h"
#include "platform/core/Log.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "services/ADs.h"
#include "services/YaMetrica.h"
#include "ui/OutTo.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "ui/wndGameWin.h"

Game::Game() {
    Instance = this;
}

Game::~Game() {
    if (Instance == this) Instance = nullptr;
}

// An assigned hub wins over the global one; both can be null, so callers test the result.
UIProc* Game::ui() const {
    return m_ui ? m_ui.get() : UIProc::Instance;
}

void Game::Start() {
    engine::Time::targetFrameRate = 60;
    adShownId_ = ADs::_AdShown.AddListener([this](bool r) { AdShown(r); });
    adHiddenId_ = ADs::_AdHidden.AddListener([this](bool r) { AdHidden(r); });
    Restart();
}

void Game::OnDestroy() {
    if (adShownId_) ADs::_AdShown.RemoveListener(adShownId_);
    if (adHiddenId_) ADs::_AdHidden.RemoveListener(adHiddenId_);
    // Zeroed ids make a second call remove nothing.
    adShownId_ = adHiddenId_ = 0;
}

void Game::Restart() {
    if (GameManager::Instance) GameManager::Instance->Restart();
    YaMetrica::SendEvent("LEVEL_START", "level", Stats::level(), "distance", Stats::scores());
}

void Game::onClick(bool pressed) {
    // Set before the menu check, so a release is recorded too and a held jetpack stops.
    m_isPressed = pressed;
    if (!pressed) return;
    UIProc* hub = ui();
    // A touch on the open merge window only closes it; it neither sets off the bike nor advances
    // the tutorial.
    if (WndMerge::IsVisible()) {
        if (hub && hub->m_mainMenu) hub->m_mainMenu->onClickMergeHide(true);
        return;
    }
    if (hub) hub->ShowMainMenu(false);
    Data::s_isButtonPressed = true;
    if (GameManager::Instance) GameManager::Instance->TutorialNext();
}

void Game::OnGameOver() {
    // The run's result lands whole or not at all: score, record, level and the result window's
    // counters are one transaction (and one write to the disk instead of one each).
    engine::PlayerPrefs::Atomic atomic;
    // The old best must be read before the new distance is passed to MaxFlyDistance below, or no
    // run would compare as a record.
    const float p = Stats::MaxFlyDistance();
    const float d = Data::s_discanceInAir;
    engine::Log::Info(engine::FloatText(p) + " / " + engine::FloatText(d));
    const float whole = std::trunc(d);
    // The score is the distance cut to whole metres and never negative: 12.9 gives 12, and the
    // starting value of -1 gives 0.
    Stats::scores(whole > 0 ? static_cast<int>(whole) : 0);
    Stats::MaxFlyDistance(d);
    Stats::level(Stats::level() + 1);
    lastRunWasRecord = p < d;
    lastRunDistance = d;
    lastRunPreviousBest = p;
    // A crash ends the run at once, but its window waits a moment so the crash is seen, as a
    // record landing waits for its celebration.
    const PlayerController* player = PlayerController::Instance;
    if (player && player->m_isCrashed && m_crashShowTime > 0)
        Invoke(&Game::ShowResult, m_crashShowTime);
    else
        ShowResult();
    YaMetrica::SendEvent("LEVEL_FAIL", "level", Stats::level(), "distance", Stats::scores());
    gameOverSettled.Invoke();
}

void Game::ShowResult() {
    if (UIProc* hub = ui()) hub->ShowGameOver(Stats::scores(), lastRunWasRecord);
    SoundsMan::Play("4pok", 0);
}

void Game::OnFinish() {
    if (UIProc* hub = ui(); hub && hub->m_wndGameWin) hub->m_wndGameWin->Show(Stats::level());
    SoundsMan::Play("4pok", 0);
}

void Game::AdShown(bool rewarded) {
    OutTo::Out(0, std::string("AD SHOWN: ") + engine::BoolText(rewarded));
    Vibro::Mute(true);
    SoundsMan::m_sfxMute = true;
}

void Game::AdHidden(bool rewarded) {
    OutTo::Out(0, std::string("AD HIDDEN: ") + engine::BoolText(rewarded));
    // The mutes go back to the player's stored settings, so sound the player had switched off
    // stays off after an ad.
    Vibro::Mute(Stats::muteVibro());
    SoundsMan::m_sfxMute = Stats::muteSFX();
}
