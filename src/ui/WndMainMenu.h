#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "ui/Window.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class BtnX2Diamonds;
class EffectProc;
namespace Davizuz::Merge {
class InventoryController;
}
using Davizuz::Merge::InventoryController;
class wndSettings;
namespace Davizuz::Merge::UI {
class WndMerge;
}

// The screen between runs: balances and best distance, the four upgrade buttons, and the
// entrances to settings, store, new skins, hats, achievements, the double-diamonds offer and
// the merge workshop. Affordable upgrades bounce when it opens, the workshop button pulses while
// a bike part is affordable, and "new" markers blink on the achievements and store buttons.
class WndMainMenu : public Window {
public:
    engine::Ref<wndSettings> m_settings;
    engine::Ref<engine::GameObject> m_btnHat;
    engine::Ref<BtnX2Diamonds> m_btnX2Diamonds;
    engine::Ref<engine::GameObject> m_btnShop, m_btnShopNew;
    engine::Ref<engine::GameObject> m_imgNewItem;
    engine::Ref<engine::Image> m_imgShopItem;
    engine::Ref<engine::GameObject> m_btnAchievement;
    engine::Ref<engine::GameObject> m_txtNewAchievement;
    engine::Ref<engine::GameObject> m_imgCup;  // its animator wiggles the cup
    engine::Ref<Davizuz::Merge::UI::WndMerge> m_merge;
    engine::Ref<engine::GameObject> m_mergeNotice;
    engine::Ref<engine::GameObject> m_mergeButton;
    engine::Ref<engine::Text> m_coinsText, m_diamondsText, m_recordText;
    engine::Ref<engine::Text> m_firstJumpDistanceText, m_forwardVelocityText, m_cashText, m_parachuteText;
    engine::Ref<engine::Text> m_parachuteHint;  // under the locked parachute: what unlocks it
    engine::Ref<engine::Text> m_txtFirstJumpDistancePrice, m_txtForwardVelocityPrice, m_txtCashPrice,
        m_txtParashutePrice;
    engine::Ref<engine::Button> m_buttonStart, m_buttonJetPack, m_buttonOffline, m_buttonParachute;
    engine::Ref<engine::CanvasGroup> m_groupStart, m_groupJetPack, m_groupCash, m_groupParachute;
    engine::Ref<engine::GameObject> m_imgFirstJumpCoin, m_imgForwardVelocityCoin, m_imgCashCoin,
        m_imgParachuteCoin;
    engine::Ref<engine::GameObject> m_imgFirstJumpVideo, m_imgForwardVelocityVideo, m_imgCashVideo,
        m_imgParachuteVideo;
    engine::Ref<engine::RectTransform> m_topMenu, m_bottomMenu;
    engine::Ref<engine::GameObject> m_middleMenu;

    float m_lastNoticeTime = -1;
    std::string m_videoAds = "rewarded_video";
    int m_shopSpriteIndex = 0;

    void Init(InventoryController* inventoryController);
    void onShowWnd() override;
    void onHideWnd() override;
    void UpdateData(bool isWndShow);
    void onClickSettings();
    void onClickMergeShow();
    void onClickMergeHide(bool now);
    void UpdateNotice(bool off);
    void UpdateMergeNotice();
    void CheckShowButton();
    void ShowUpgradeButtons(bool isShow);
    void OnClickClear();

    // Upgrade buttons: coins, or a rewarded video when the button offers one.
    void OnClickFirstJumpUpgrade();
    void OnClickForwardVelocityUpgrade();
    void OnClickCashUpgrade();
    void OnClickParachuteUpgrade();
    // One level up (after payment).
    void UpgradeFirstJump();
    void UpgradeForwardVelovity();
    void UpgradeCash();
    void UpgradeParachute();
    // "FLY OVER 2000m TO ENABLE PARACHUTE" for an unlock distance of 2000.
    static std::string ParachuteLockedText(float distance);
    // Sets up one upgrade button: fade, coin or video marker, price label.
    void CheckButton(float upgradePrice, engine::CanvasGroup* canvasGroup, engine::GameObject* imgCoin,
                     engine::GameObject* imgVideo, engine::Text* bntText, bool isWndShow,
                     const std::string& param);

    // The bounce of an affordable button, and the "pressed" variant after an upgrade.
    static void Anim(engine::Button* button, float delay);
    static void AnimIn(engine::Button* button, float delay);

    // Text of a best distance: whole metres (halves away from zero) and "m".
    static std::string RecordText(float distance);
    // The locked parachute's hint: the best distance that unlocks it ("FLY 2000m").
    static std::string UnlockText(float distance);

protected:
    void Start() override;

private:
    // The four upgrades, in the order of their buttons.
    enum class Upgrade { FirstJump, ForwardVelocity, Cash, Parachute };

    void CheckAchievement();
    // The press of one upgrade button: video when its video marker shows, else coins. The
    // payment (coins, or the video pause) and the new level are stored as one change.
    void Buy(int price, engine::GameObject* imgVideo, const char* placement, Upgrade upgrade);
    // Stores the next level of an upgrade; the screen is not touched.
    static void RaiseLevel(Upgrade upgrade);
    // New labels and prices, the click sound and the button's press bounce after a level step.
    void LevelStep(Upgrade upgrade);
    void SetCupAnimation(bool play);
    bool MergeAffordable() const;
    engine::Routine StoreButtonRoutine();
    engine::Routine MergeButtonPulse();
    EffectProc* MergeButtonFx();
    EffectProc* DownFx();

    engine::Ref<EffectProc> _mergeButtonFx;
    engine::Ref<EffectProc> _downFx;
    engine::RoutineId _mergeButtonAnimation = 0;
    engine::RoutineId _storeButtonRoutine = 0;
};
