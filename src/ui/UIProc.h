#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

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
class WndQuit;

// The UI hub: holds every window and the run controller, runs the start-up sequence of the user
// interface (consent under the loading window, service start-up, first window, offline
// earnings), routes the buttons that move between screens, shows message boxes, and pauses a
// flight when the application goes to the background.
//
// Back (Esc on the desktop) closes the window on top of the menu (the quit question, message,
// settings, rate-us, achievements, shops, workshop), continues from the pause menu, and pauses a
// run in progress; it never closes a window that waits for a choice (loading, game over,
// offline earnings, offers). With nothing open over the main menu it asks "Quit?".
class UIProc : public engine::Component {
public:
    static inline UIProc* Instance = nullptr;

    // The windows and scene objects the hub drives, held as weak references: each reads empty
    // once its object is gone.
    engine::Ref<engine::GameObject> m_triggerEmpty;
    engine::Ref<GameUI> m_gameUI;
    engine::Ref<Game> m_game;
    const engine::Template* m_OutTo = nullptr;
    engine::Ref<Window> m_wndLoading;
    engine::Ref<WndMainMenu> m_mainMenu;
    engine::Ref<WndGameOver> m_wndGameOver;
    engine::Ref<wndGameWin> m_wndGameWin;
    engine::Ref<WndRateUS> m_wndRateUS;
    engine::Ref<wndMessage> m_msg;
    engine::Ref<engine::GameObject> m_pauseMenu;
    engine::Ref<WndOfflineMoney> m_offlineMoney;
    engine::Ref<WndShopMenu> m_wndShop;
    engine::Ref<WndShopNewSkins> m_wndShopNewSkins;
    engine::Ref<WndSkinOffer> m_wndSkinOffer;
    engine::Ref<WndAdditionalItemOffer> m_wndAdditionalItemOffer;
    engine::Ref<WndAchievements> m_wndAchievements;
    engine::Ref<WndQuit> m_wndQuit;
    engine::Ref<engine::EventSystem> m_eventSystem;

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
    // The pause card's Quit: saves and ends the game as closing the window does.
    void onClickPauseQuit();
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
    // No window or panel is open over the main menu, and no run is going on.
    bool NothingOverTheMenu() const;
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
