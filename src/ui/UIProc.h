#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {
class EventSystem;
class GameObject;
struct Template;
enum class Key : std::int32_t;
}  // namespace engine
class Game;
class GameUI;
class Window;
class WndMainMenu;
class WndGameOver;
class wndGameWin;
class WndRateUS;
class wndMessage;
class WndOfflineMoney;
class WndShopMenu;
class WndShopNewSkins;
class WndSkinOffer;
class WndAdditionalItemOffer;
class WndAchievements;

// The UI hub: holds every window and the run controller, runs the start-up sequence of the user
// interface (consent under the loading window, service start-up, first window, offline
// earnings), routes the buttons that move between screens, shows message boxes, and pauses a
// flight when the application goes to the background.
//
// Back (Esc on the desktop) closes the window on top of the menu (message, settings, rate-us,
// achievements, shops, workshop), continues from the pause menu, and pauses a run in progress;
// it never closes a window that waits for a choice (loading, game over, offline earnings,
// offers).
class UIProc : public engine::Component {
public:
    static inline UIProc* Instance = nullptr;

    engine::GameObject* m_triggerEmpty = nullptr;
    GameUI* m_gameUI = nullptr;
    Game* m_game = nullptr;
    const engine::Template* m_OutTo = nullptr;
    Window* m_wndLoading = nullptr;
    WndMainMenu* m_mainMenu = nullptr;
    WndGameOver* m_wndGameOver = nullptr;
    wndGameWin* m_wndGameWin = nullptr;
    WndRateUS* m_wndRateUS = nullptr;
    wndMessage* m_msg = nullptr;
    engine::GameObject* m_pauseMenu = nullptr;
    WndOfflineMoney* m_offlineMoney = nullptr;
    WndShopMenu* m_wndShop = nullptr;
    WndShopNewSkins* m_wndShopNewSkins = nullptr;
    WndSkinOffer* m_wndSkinOffer = nullptr;
    WndAdditionalItemOffer* m_wndAdditionalItemOffer = nullptr;
    WndAchievements* m_wndAchievements = nullptr;
    engine::EventSystem* m_eventSystem = nullptr;

    // Preference key that tells a later start from the first one.
    static constexpr std::string_view kInitAdsDelay = "init_ads_delay";

    void ShowMainMenu(bool show);
    void ShowGameOver(int scores, bool record);
    void ShowWin(int level);
    void ShowMessage(const std::string& text);
    bool ShowRateUS(bool force);
    void OnClickOpenStore(bool isOpen);
    void onClickNext();
    void onClickRestart();
    void onClickPauseOpen();
    void onClickPauseContinue();
    void UpdateData();
    void OnTutorialDeskStart();
    void OnTutorialDeskEnd();
    void OnOfflineMoney(int money);
    void onClickInvisible();
    void SetCanvasForStore(bool isOverlay);
    // A line on channel 0 of the debug console; nothing without a console.
    static void DebugOut(std::string_view str);

    // The back key: see the class comment. True when it did something.
    bool OnBack();
    // Start on a gamepad: pauses a run in progress, or continues a paused one. True when it did.
    bool OnPauseKey();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;

private:
    void CheckUserConsent();
    void OnConsentFlowFinished();
    void GetUserIdProc(bool success, const std::string& userId);
    bool IsFlying() const;
    bool IsRunInProgress() const;

    std::uint32_t keyListener_ = 0;       // in engine::Input::onKey
    std::uint32_t identityListener_ = 0;  // in ApplicationIdentity::Completed
};
