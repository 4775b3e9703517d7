/*
 * Ties the windows, the platform services and the pausing of a run together. Start puts up the
 * loading window, begins the consent flow and prepares the menu and the result windows. The end of
 * the consent flow starts ads and analytics and then requests the player's identity, whose result
 * hands the user id to the services. The Back key, the Pause key and an application pause all work
 * on the same pair, the pause menu and the time scale.
 */
#include "ui/UIProc.h"

#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndShopMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "cosmetics/WndSkinOffer.h"
#include "merge/WndMerge.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/DeviceInfo.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "profile/Stats.h"
#include "profile/TimeAntiCheat.h"
#include "profile/WndAchievements.h"
#include "profile/WndOfflineMoney.h"
#include "run/Data.h"
#include "run/Game.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "run/TouchSurface.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/ApplicationIdentity.h"
#include "services/CoreConfig.h"
#include "services/FBMan.h"
#include "services/FireBaseMan.h"
#include "services/UserConsentManager.h"
#include "services/YaMetrica.h"
#include "ui/OutTo.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"
#include "ui/WndQuit.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"
#include "world/GameUI.h"
#include "world/LevelController.h"

using Velto::Application::Identity::ApplicationIdentity;

namespace {
constexpr float kLoadingHideDelay = 0.6f;

template <class W>
void HideWindow(const engine::Ref<W>& w) {
    if (w) w->Hide();
}
}  // namespace

void UIProc::Awake() {
    Instance = this;
    m_eventSystem = scene().FindObjectOfType<engine::EventSystem>(true);
    if ((engine::DeviceInfo::isEditor() || engine::DeviceInfo::isDevelopmentBuild()) && m_OutTo) {
        engine::GameObject* console = scene().Instantiate(*m_OutTo, &transform());
        // The clone's own Awake sets OutTo::_instance; this call supplies the second pointer,
        // without which the console drops its text.
        if (auto* out = console ? console->GetComponent<OutTo>() : nullptr) out->SetInstancedObj(out);
    }
    // The run's touch surface is the empty-area tap catcher, wherever the scene put it.
    if (!m_triggerEmpty)
        if (auto* touch = scene().FindObjectOfType<TouchSurface>(true)) m_triggerEmpty = &touch->gameObject();
    // The listener captures a bare this, so OnDestroy has to remove it by the handle kept here.
    keyListener_ = engine::Input::onKey.AddListener([this](engine::Key k) {
        if (k == engine::Key::Back) OnBack();
        if (k == engine::Key::Pause) OnPauseKey();
    });
}

void UIProc::OnDestroy() {
    // Zero stands for no listener. The identity handle stays zero until the consent flow has
    // finished.
    if (keyListener_) engine::Input::onKey.RemoveListener(keyListener_);
    if (identityListener_) ApplicationIdentity::Completed.RemoveListener(identityListener_);
    keyListener_ = identityListener_ = 0;
    if (Instance == this) Instance = nullptr;
}

void UIProc::Start() {
    Stats::Instance();
    // The presence of the key marks an earlier launch, so it must be read before the SetFloat
    // below writes it.
    const bool firstStart = !engine::PlayerPrefs::HasKey(kInitAdsDelay);
    DebugOut(std::string("FIRST launch: ") + engine::BoolText(firstStart));
    DebugOut("DAY: " + std::to_string(Stats::DaysFromStart()));
    DebugOut("Anti CHEAT: " + TimeAntiCheat::Instance().GetDebugStr());

    CheckUserConsent();

    engine::PlayerPrefs::SetFloat(kInitAdsDelay, 0.1f);
    engine::PlayerPrefs::Save();

    if (m_mainMenu) m_mainMenu->Show(true);

    if (m_wndGameOver) m_wndGameOver->Init(m_wndAdditionalItemOffer.get());
    // The workshop's board is the level builder's.
    if (m_mainMenu)
        m_mainMenu->Init(LevelController::Instance ? LevelController::Instance->m_inventoryController.get()
                                                   : nullptr);

    HideWindow(m_wndGameWin);
    HideWindow(m_wndGameOver);
    HideWindow(m_wndShop);
    HideWindow(m_wndShopNewSkins);
    HideWindow(m_wndSkinOffer);
    HideWindow(m_wndAchievements);

    if (m_wndAchievements) m_wndAchievements->Init();
}

void UIProc::CheckUserConsent() {
    if (m_wndLoading) m_wndLoading->Show(true);
    if (!UserConsentManager::Instance) {
        engine::Log::Warning("UI: the scene has no consent manager; the services stay off");
        return;
    }
    // The flow can end after this object is gone, so the callback holds a Ref and tests it before
    // the call.
    engine::Ref<UIProc> self(this);
    UserConsentManager::Instance->StartFlow([self] {
        if (self) self->OnConsentFlowFinished();
    });
}

void UIProc::OnConsentFlowFinished() {
    // The consent is passed on before ADs::Init. If the manager no longer exists, it counts as not
    // given.
    ADs::UserConsent(UserConsentManager::Instance && UserConsentManager::Instance->GdprConsent());
    ADs::Init(ADType::Rewarded, true, [] {});
    Analytics::Initialize();
    FireBaseMan::Instance().Init();
    FBMan::Instance().InitFB();

    // A handle already set means the listener is in place; a second one would handle each result
    // twice.
    if (!identityListener_) {
        engine::Ref<UIProc> self(this);
        identityListener_ =
            ApplicationIdentity::Completed.AddListener([self](const ApplicationIdentity::Result& r) {
                if (self) self->GetUserIdProc(r.IsSuccess, r.Value);
            });
    }
    // Requested after the listener is added, so that a result delivered at once is not missed.
    ApplicationIdentity::RequestAsync();

    // The offline money check travels as the callback of the hide, so it is not made from here
    // when the scene has no loading window.
    if (m_wndLoading)
        m_wndLoading->Hide(kLoadingHideDelay, [] {
            if (GameManager::Instance) GameManager::Instance->CheckOfflineMoney();
        });
}

void UIProc::GetUserIdProc(bool success, const std::string& userId) {
    // Without an identity no user id is handed on, and YaMetrica::Init, which metrics events need
    // before they are reported, is not called.
    if (!success) return;
    ADs::SetUserId(userId);
    Analytics::SetUserId(userId);
    YaMetrica::Init(CoreConfig::MetricaApiKey, userId);
}

void UIProc::ShowMainMenu(bool show) {
    if (!m_mainMenu) return;
    // Hiding a menu that is not visible is skipped, while showing goes through each time.
    if (show || m_mainMenu->IsVisible()) m_mainMenu->Show(show);
}

void UIProc::ShowGameOver(int scores, bool record) {
    if (m_wndGameOver) m_wndGameOver->Show(scores, record);
}

void UIProc::ShowWin(int level) {
    if (m_wndGameWin) m_wndGameWin->Show(level);
}

void UIProc::ShowMessage(const std::string& text) {
    if (m_msg) m_msg->Show(text);
}

bool UIProc::ShowRateUS(bool force) {
    if (!WndRateUS::CanShow(force)) return false;
    if (m_wndRateUS) m_wndRateUS->Show(true);
    // The result follows WndRateUS::CanShow alone and does not tell whether the scene has the
    // window.
    return true;
}

void UIProc::OnClickOpenStore(bool isOpen) {
    if (m_mainMenu) m_mainMenu->onClickMergeHide(false);
    if (m_wndShop) m_wndShop->Show(isOpen);
}

void UIProc::onClickNext() {
    // The number goes up before the restart: after a win on level 4, Stats already holds 5 when
    // Restart runs.
    Stats::level(Stats::level() + 1);
    HideWindow(m_wndGameWin);
    // The game assigned in the scene is preferred; the global instance steps in when there is
    // none.
    if (Game* game = m_game ? m_game.get() : Game::Instance) game->Restart();
    if (m_mainMenu) m_mainMenu->Show(true);
}

// Unlike onClickNext this leaves the level number as it is, so the player tries the same level
// again.
void UIProc::onClickRestart() {
    HideWindow(m_wndGameOver);
    if (m_mainMenu) m_mainMenu->Show(true);
    if (Game* game = m_game ? m_game.get() : Game::Instance) game->Restart();
    if (m_gameUI) m_gameUI->ShowDiamonds(false, Stats::Diamonds());
    if (m_mainMenu) m_mainMenu->UpdateNotice(false);
}

// Opens the menu alone. The callers here that pause a run set timeScale to 0 themselves, while
// onClickPauseContinue undoes both.
void UIProc::onClickPauseOpen() {
    if (m_pauseMenu) m_pauseMenu->SetActive(true);
}

void UIProc::onClickPauseQuit() {
    engine::Log::Info("QUIT");
    engine::Application::Quit();
}

void UIProc::onClickPauseContinue() {
    if (m_pauseMenu) m_pauseMenu->SetActive(false);
    engine::Time::timeScale = 1;
}

void UIProc::UpdateData() {
    if (m_mainMenu) m_mainMenu->UpdateData(false);
    // Clears the selection, so that a button just clicked does not stay the selected object.
    if (m_eventSystem) m_eventSystem->SetSelectedGameObject(nullptr);
}

// Needs its OnTutorialDeskEnd: until then the catcher for taps on the empty area stays off.
void UIProc::OnTutorialDeskStart() {
    if (m_triggerEmpty) m_triggerEmpty->SetActive(false);
}

void UIProc::OnTutorialDeskEnd() {
    if (m_triggerEmpty) m_triggerEmpty->SetActive(true);
    if (m_mainMenu && m_mainMenu->m_merge) m_mainMenu->m_merge->OnTutorialEnd();
}

void UIProc::OnOfflineMoney(int money) {
    if (m_offlineMoney) m_offlineMoney->Show(money);
}

void UIProc::onClickInvisible() {}

void UIProc::SetCanvasForStore(bool isOverlay) {
    if (auto* canvas = GetComponent<engine::Canvas>())
        canvas->renderMode(isOverlay ? engine::RenderMode::ScreenSpaceOverlay
                                     : engine::RenderMode::ScreenSpaceCamera);
}

void UIProc::DebugOut(std::string_view str) {
    OutTo::Out(0, str);
}

bool UIProc::IsFlying() const {
    const PlayerController* player = PlayerController::Instance;
    return !Data::s_isGrounded && player && !player->m_isWaiting && !player->m_isCrashed;
}

// Unlike IsFlying, this counts time on the ground, and a crashed run too until s_isGameOver is
// set.
bool UIProc::IsRunInProgress() const {
    const PlayerController* player = PlayerController::Instance;
    return player && !player->m_isWaiting && !Data::s_isGameOver;
}

void UIProc::OnApplicationPause(bool pause) {
    // Only going into the background is acted on. On return the menu is still open and time still
    // stopped, and the player continues from there.
    if (pause && IsFlying()) {
        onClickPauseOpen();
        engine::Time::timeScale = 0;
    }
}

bool UIProc::OnPauseKey() {
    if (m_pauseMenu && m_pauseMenu->activeSelf()) {
        onClickPauseContinue();
        return true;
    }
    // A time scale already at 0 without the pause menu means something else stopped the time.
    // Opening the menu over it would let Continue set the scale back to 1 too early.
    if (!IsRunInProgress() || engine::Time::timeScale <= 0) return false;
    onClickPauseOpen();
    engine::Time::timeScale = 0;
    return true;
}

// One press is spent on the first case that applies, and true tells the caller it was used. With
// the settings open over the shop, the first press hides the settings and the second the shop.
bool UIProc::OnBack() {
    if (m_pauseMenu && m_pauseMenu->activeSelf()) {
        onClickPauseContinue();
        return true;
    }
    // The windows that sit over the menu, topmost first.
    for (Window* w :
         std::initializer_list<Window*>{m_wndQuit.get(), m_msg.get(), m_wndRateUS.get(),
                                        m_mainMenu ? m_mainMenu->m_settings.get() : nullptr,
                                        m_wndAchievements.get(), m_wndShopNewSkins.get(), m_wndShop.get()}) {
        // The hierarchy test passes over a window that counts as visible but sits under an
        // inactive parent; hiding it would use up the press with no change on screen.
        if (w && w->IsVisible() && w->gameObject().activeInHierarchy()) {
            w->Hide();
            return true;
        }
    }
    if (WndMerge::IsVisible() && m_mainMenu) {
        m_mainMenu->onClickMergeHide(false);
        return true;
    }
    if (IsRunInProgress() && engine::Time::timeScale > 0) {
        onClickPauseOpen();
        engine::Time::timeScale = 0;
        return true;
    }
    // Asking to quit comes last, and only from a visible main menu with nothing above it.
    if (m_wndQuit && m_mainMenu && m_mainMenu->IsVisible() && NothingOverTheMenu()) {
        m_wndQuit->Show(true);
        return true;
    }
    return false;
}

// Checks the windows that OnBack does not close itself. While one of them is up, Back does not
// bring up the quit window over it.
bool UIProc::NothingOverTheMenu() const {
    // Still needed after the run case in OnBack, which lets a run with stopped time through.
    if (IsRunInProgress()) return false;
    for (Window* w : std::initializer_list<Window*>{m_wndLoading.get(), m_wndGameOver.get(),
                                                    m_wndGameWin.get(), m_offlineMoney.get(),
                                                    m_wndSkinOffer.get(), m_wndAdditionalItemOffer.get()})
        if (w && w->IsVisible()) return false;
    return !(m_pauseMenu && m_pauseMenu->activeSelf());
}
