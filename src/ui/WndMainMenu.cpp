/*
 * Fills the main menu from the saved stats, sells upgrade levels for coins or a rewarded video,
 * and animates the shop, achievement and merge buttons. UpdateData writes the current prices into
 * GameManager and has CheckButton pick the look of each upgrade button; a click goes to Buy, which
 * relies on both, so UpdateData must have run first. Buy raises the saved level, and LevelStep
 * then refreshes the whole menu. The shop picture and the merge button each have an endless
 * coroutine whose handle is kept, so that it is stopped before another one starts.
 */
#include "ui/WndMainMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cosmetics/WndShopMenu.h"
#include "fx/EffectProc.h"
#include "fx/FxOpacity.h"
#include "fx/FxRotateZ.h"
#include "fx/FxScale.h"
#include "fx/FxScaleLoop.h"
#include "fx/FxScaleTo.h"
#include "fx/SoundsMan.h"
#include "fx/Vibro.h"
#include "merge/WndMerge.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "profile/WndAchievements.h"
#include "run/GameManager.h"
#include "services/ADs.h"
#include "services/YaMetrica.h"
#include "ui/Localization.h"
#include "ui/UIProc.h"
#include "ui/wndSettings.h"
#include "world/AssetsContainer.h"
#include "world/BtnX2Diamonds.h"
#include "world/CameraScaler.h"

namespace {
// Seconds of game time added to the current time to get the earliest moment the merge notice may
// appear.
constexpr float kNoticeInterval = 30;
constexpr float kShopPictureScale = 0.65f;
constexpr float kCupRestScale = 1.3f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

void SetScale(engine::GameObject* go, float s) {
    if (go) go->transform().localScale(glm::vec3(s));
}

// Null when there is no container or no sprite, in which case callers keep the current picture.
// The pointer leads into the container's own string, so it should be used at once and not stored.
const char* FirstShopSprite() {
    const AssetsContainer* assets = AssetsContainer::Instance;
    if (!assets || assets->m_shopSprite.empty()) return nullptr;
    return assets->m_shopSprite.front().c_str();
}

// Prices grow in a straight line from level 1, which costs exactly `start`: with start 100 and
// step 50, level 3 costs 100 + 50 * 2 = 200.
int Price(int start, int step, int level) {
    return start + step * (level - 1);
}
}  // namespace

// std::round takes halves away from zero, so 62.5 reads "63m", where "%.0f" alone would give 62.
// Adding 0.0 keeps a negative zero from printing a minus sign.
std::string WndMainMenu::RecordText(float distance) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0fm", static_cast<double>(std::round(distance)) + 0.0);
    return buf;
}

void WndMainMenu::Start() {
    Vibro::Mute(Stats::muteVibro());
    SoundsMan::m_sfxMute = Stats::muteSFX();

    if (!m_bottomMenu) return;
    if (CameraScaler::isIPhoneXSeries()) {
        // The bottom menu is moved relative to its present place, so running this twice would lift
        // it by another 60. The top menu gets a fixed height and keeps only its x.
        m_bottomMenu->anchoredPosition(m_bottomMenu->anchoredPosition() + glm::vec2(0, 60));
        m_bottomMenu->transform().localScale(glm::vec3(0.86f));
        if (m_topMenu) m_topMenu->anchoredPosition(glm::vec2(m_topMenu->anchoredPosition().x, -150));
    } else {
        // The menu shrinks with the screen ratio within limits: 0.5 gives 0.89, while 0.46 would
        // give about 0.82 and is held at 0.85. From about 0.562 upwards it keeps full size.
        const float s = std::clamp(CameraScaler::ScreenRatio() * 1.78f, 0.85f, 1.0f);
        m_bottomMenu->transform().localScale(glm::vec3(s));
    }
}

void WndMainMenu::Init(InventoryController* inventoryController) {
    if (m_merge) m_merge->Init(inventoryController);
}

// UpdateData has to come first, because the price checks below read the values it writes into
// GameManager.
void WndMainMenu::onShowWnd() {
    UpdateData(true);

    // A pop cut short when the menu was last hidden can leave a button at an odd size, so all four
    // start from 1.
    for (auto* b :
         {m_buttonStart.get(), m_buttonJetPack.get(), m_buttonOffline.get(), m_buttonParachute.get()})
        if (b) SetScale(&b->gameObject(), 1);
    if (GameManager* gm = GameManager::Instance) {
        const int coins = Stats::coins();
        if (coins >= gm->m_firstJumpDistancePrice) Anim(m_buttonStart.get(), 0.12f);
        // The pops follow each other 0.2 s apart. If the second upgrade is too expensive, the
        // third takes over its slot at 0.32 s instead of leaving a gap until 0.52 s.
        float d = 0.32f;
        if (coins >= gm->m_forwardVelocityPrice) {
            Anim(m_buttonJetPack.get(), 0.32f);
            d = 0.52f;
        }
        if (coins >= gm->m_cashPrice) Anim(m_buttonOffline.get(), d);
    }

    // Puts the menu into its merge-closed state whether or not the merge window was open; passing
    // true leaves the notice timing untouched.
    onClickMergeHide(true);
    UpdateMergeNotice();
    if (m_btnX2Diamonds) m_btnX2Diamonds->CheckButton();
    CheckShowButton();
    SetActive(m_btnHat, Stats::HatSkinsOpened() > 1);
    if (m_settings) m_settings->Hide();
}

// The scene object is already off when this hook runs, so the merge button's pulse is stopped and
// not started again.
void WndMainMenu::onHideWnd() {
    onClickMergeHide(false);
}

// The attention pop for an upgrade the player can afford: it swells first and ends at size 1, and
// clearing the queue keeps repeated calls from adding up.
void WndMainMenu::Anim(engine::Button* button, float delay) {
    if (!button) return;
    EffectProc* fx = EffectProc::GetProc(&button->gameObject());
    fx->ClearEffects();
    fx->Add<Effect>(delay);
    fx->Add<FxScale>(1.0f, 1.2f, 0.1f);
    fx->Add<FxScale>(1.2f, 0.9f, 0.1f);
    fx->Add<FxScale>(0.9f, 1.0f, 0.05f);
}

// The answer to a purchase: the same length as Anim, but it shrinks first, like a pressed button.
void WndMainMenu::AnimIn(engine::Button* button, float delay) {
    if (!button) return;
    EffectProc* fx = EffectProc::GetProc(&button->gameObject());
    fx->ClearEffects();
    fx->Add<Effect>(delay);
    fx->Add<FxScale>(1.0f, 0.9f, 0.1f);
    fx->Add<FxScale>(0.9f, 1.1f, 0.1f);
    fx->Add<FxScale>(1.1f, 1.0f, 0.05f);
}

// Safe to repeat after any change of coins or levels. `isWndShow` only reaches CheckButton, where
// it permits video offers, so a refresh after a purchase offers none.
void WndMainMenu::UpdateData(bool isWndShow) {
    CheckAchievement();

    auto lvl = [](const engine::Ref<engine::Text>& t, int level) {
        if (t) t->text(Localization::Format("lvl @", level));
    };
    lvl(m_firstJumpDistanceText, Stats::firstJumpLevel());
    lvl(m_forwardVelocityText, Stats::forwardLevel());
    lvl(m_cashText, Stats::cashLevel());
    lvl(m_parachuteText, Stats::parachuteLevel());

    if (m_recordText) m_recordText->text(RecordText(Stats::MaxFlyDistance()));
    if (m_coinsText) m_coinsText->text(std::to_string(Stats::coins()));
    if (m_diamondsText) m_diamondsText->text(std::to_string(Stats::Diamonds()));

    GameManager* gm = GameManager::Instance;
    // Without a GameManager the labels above are still refreshed, but prices and upgrade buttons
    // stay as they were.
    if (!gm) return;
    gm->m_firstJumpDistancePrice =
        Price(gm->_firstJumpDistanceStartPrice, gm->_firstJumpDistancedStepPrice, Stats::firstJumpLevel());
    gm->m_forwardVelocityPrice =
        Price(gm->_forwardVelocityStartPrice, gm->_forwardVelocityStepPrice, Stats::forwardLevel());
    gm->m_cashPrice = Price(gm->_cashStartPrice, gm->_cashStepPrice, Stats::cashLevel());
    gm->m_parachutePrice = Price(gm->_parachuteStartPrice, gm->_parachuteStepPrice, Stats::parachuteLevel());

    CheckButton(static_cast<float>(gm->m_firstJumpDistancePrice), m_groupStart.get(),
                m_imgFirstJumpCoin.get(), m_imgFirstJumpVideo.get(), m_txtFirstJumpDistancePrice.get(),
                isWndShow, "");
    CheckButton(static_cast<float>(gm->m_forwardVelocityPrice), m_groupJetPack.get(),
                m_imgForwardVelocityCoin.get(), m_imgForwardVelocityVideo.get(),
                m_txtForwardVelocityPrice.get(), isWndShow, "");
    CheckButton(static_cast<float>(gm->m_cashPrice), m_groupCash.get(), m_imgCashCoin.get(),
                m_imgCashVideo.get(), m_txtCashPrice.get(), isWndShow, "");
    // The last argument is what switches on the distance lock in CheckButton; the other three
    // upgrades pass an empty one.
    CheckButton(static_cast<float>(gm->m_parachutePrice), m_groupParachute.get(), m_imgParachuteCoin.get(),
                m_imgParachuteVideo.get(), m_txtParashutePrice.get(), isWndShow, "parachute");
}

// Picks one of three looks: coin price at full strength, free by video, or a dimmed coin price.
// The icon is more than decoration, since Buy reads the video icon to decide how the upgrade is
// paid for.
void WndMainMenu::CheckButton(float upgradePrice, engine::CanvasGroup* canvasGroup,
                              engine::GameObject* imgCoin, engine::GameObject* imgVideo,
                              engine::Text* bntText, bool isWndShow, const std::string& param) {
    auto setUp = [&](float alpha, bool coin, bool video, bool writePrice) {
        if (canvasGroup) canvasGroup->alpha(alpha);
        if (imgCoin) imgCoin->SetActive(coin);
        if (imgVideo) imgVideo->SetActive(video);
        if (writePrice && bntText) bntText->text(std::to_string(static_cast<long long>(upgradePrice)));
    };
    // Coins come first: a video is offered only to a player who cannot pay. It also needs the
    // remote switch, a ready video, more than 9 s of game time and an expired video timer. That
    // timer is shared, so a video watched for one upgrade holds back the offers on all four.
    if (upgradePrice <= static_cast<float>(Stats::coins())) {
        setUp(1, true, false, true);
    } else if (Stats::GetRemoteBool("reward_upgrade_on", true) && Stats::GetTimer(m_videoAds) <= 0 &&
               engine::Time::time > 9 && ADs::HasRewardedVideo() && isWndShow) {
        // The price text is not written here and keeps its earlier content.
        setUp(1, false, true, false);
    } else {
        setUp(0.5f, true, false, true);
    }
    // Runs after the choice above and overrides it. While the best distance is too short the
    // button is dimmed and its video icon is off, even if the player has the coins.
    if (param == "parachute") {
        if (m_parachuteHint) m_parachuteHint->gameObject().SetActive(false);
        const GameManager* gm = GameManager::Instance;
        if (gm && Stats::MaxFlyDistance() < gm->m_parachuteEnableDistance) {
            setUp(0.5f, true, false, false);
            if (bntText) bntText->text(Localization::Tr("LOCKED"));
            // Say what unlocks it.
            if (m_parachuteHint) m_parachuteHint->text(UnlockText(gm->m_parachuteEnableDistance));
            if (m_parachuteHint) m_parachuteHint->gameObject().SetActive(true);
        }
    }
}

// Rounded up so that the whole number shown is enough to unlock: a limit of 99.2 reads as 100,
// while 99 would fall short.
std::string WndMainMenu::UnlockText(float distance) {
    return Localization::Format("FLY @m", static_cast<long long>(std::ceil(distance)));
}

std::string WndMainMenu::ParachuteLockedText(float distance) {
    return Localization::Format("FLY OVER @m TO ENABLE PARACHUTE", engine::FloatText(distance));
}

// The video icon set by CheckButton decides the path: when it is on, `price` is ignored and no
// coins are taken.
void WndMainMenu::Buy(int price, engine::GameObject* imgVideo, const char* placement, Upgrade upgrade) {
    if (imgVideo && imgVideo->activeSelf()) {
        // The callback may run long after this call, so it holds the window weakly and owns a copy
        // of the placement text.
        engine::Ref<WndMainMenu> self(this);
        const std::string where = placement;
        // The advertising facade keeps the latest callback and may call it again for a later
        // video started elsewhere; one watched video buys one level.
        auto granted = std::make_shared<bool>(false);
        ADs::ShowRewardedVideo([self, where, upgrade, granted](int) {
            if (!self || *granted) return;
            *granted = true;
            YaMetrica::SendEvent("video_ads_watch", "ad_type", std::string("rewarded"), "placement", where);
            {
                // The shared video timer and the new level are stored in one commit, so the saved
                // data does not get the level without the waiting time.
                engine::PlayerPrefs::Atomic together;
                if (GameManager::Instance)
                    Stats::SetTimer(self->m_videoAds, GameManager::Instance->reward_btn_delay);
                RaiseLevel(upgrade);
            }
            // The refresh waits until the atomic block has closed, and so reads the finished
            // values.
            self->LevelStep(upgrade);
        });
        return;
    }
    {
        engine::PlayerPrefs::Atomic together;
        // With too few coins nothing has changed yet, and a click on a dimmed button simply ends
        // here. Otherwise the payment and the level land in the same commit.
        if (!Stats::SpendCoins(price)) return;
        RaiseLevel(upgrade);
    }
    LevelStep(upgrade);
}

void WndMainMenu::OnClickFirstJumpUpgrade() {
    if (GameManager* gm = GameManager::Instance)
        Buy(gm->m_firstJumpDistancePrice, m_imgFirstJumpVideo.get(), "jump_upgrd", Upgrade::FirstJump);
}

void WndMainMenu::OnClickForwardVelocityUpgrade() {
    if (GameManager* gm = GameManager::Instance)
        Buy(gm->m_forwardVelocityPrice, m_imgForwardVelocityVideo.get(), "velocity_upgrd",
            Upgrade::ForwardVelocity);
}

void WndMainMenu::OnClickCashUpgrade() {
    if (GameManager* gm = GameManager::Instance)
        Buy(gm->m_cashPrice, m_imgCashVideo.get(), "cash_upgrd", Upgrade::Cash);
}

void WndMainMenu::OnClickParachuteUpgrade() {
    GameManager* gm = GameManager::Instance;
    if (!gm) return;
    // The locked button is only dimmed and still takes clicks, so the distance is checked again
    // here and the player is told what is needed.
    if (Stats::MaxFlyDistance() < gm->m_parachuteEnableDistance) {
        if (UIProc::Instance)
            UIProc::Instance->ShowMessage(ParachuteLockedText(gm->m_parachuteEnableDistance));
        return;
    }
    Buy(gm->m_parachutePrice, m_imgParachuteVideo.get(), "parachute_upgrd", Upgrade::Parachute);
}

// Changes only the saved level and touches nothing on screen, which lets Buy call it inside an
// atomic block and leave the redraw to LevelStep.
void WndMainMenu::RaiseLevel(Upgrade upgrade) {
    switch (upgrade) {
        case Upgrade::FirstJump:
            Stats::firstJumpLevel(Stats::firstJumpLevel() + 1);
            break;
        case Upgrade::ForwardVelocity:
            Stats::forwardLevel(Stats::forwardLevel() + 1);
            break;
        case Upgrade::Cash:
            Stats::cashLevel(Stats::cashLevel() + 1);
            break;
        case Upgrade::Parachute:
            Stats::parachuteLevel(Stats::parachuteLevel() + 1);
            break;
    }
}

void WndMainMenu::LevelStep(Upgrade upgrade) {
    UpdateData(false);
    SoundsMan::Play("button_click", 0);
    // Indexed by the value of the enum, so this order must match the order of Upgrade. A new
    // upgrade needs an entry here as well as a case in RaiseLevel.
    engine::Button* const buttons[] = {m_buttonStart.get(), m_buttonJetPack.get(), m_buttonOffline.get(),
                                       m_buttonParachute.get()};
    AnimIn(buttons[static_cast<int>(upgrade)], 0);
}

// Like the three methods below, raises the level with its usual sound and animation but takes
// neither coins nor a video.
void WndMainMenu::UpgradeFirstJump() {
    RaiseLevel(Upgrade::FirstJump);
    LevelStep(Upgrade::FirstJump);
}

void WndMainMenu::UpgradeForwardVelovity() {
    RaiseLevel(Upgrade::ForwardVelocity);
    LevelStep(Upgrade::ForwardVelocity);
}

void WndMainMenu::UpgradeCash() {
    RaiseLevel(Upgrade::Cash);
    LevelStep(Upgrade::Cash);
}

void WndMainMenu::UpgradeParachute() {
    RaiseLevel(Upgrade::Parachute);
    LevelStep(Upgrade::Parachute);
}

void WndMainMenu::SetCupAnimation(bool play) {
    if (!m_imgCup) return;
    auto* animator = m_imgCup->GetComponent<engine::Animator>();
    if (play) {
        if (animator) {
            animator->enabled(true);
            // Playing the current state again by name restarts the animation; an empty name means
            // there is no state to play.
            if (!animator->currentStateName().empty()) animator->Play(animator->currentStateName());
        }
        return;
    }
    // The animator is switched off before the pose is reset, since a running one could overwrite
    // the scale and rotation set here.
    if (animator) animator->enabled(false);
    m_imgCup->transform().localScale(glm::vec3(kCupRestScale));
    m_imgCup->transform().localRotation(glm::quat(1, 0, 0, 0));
}

// Handles both the achievement cup and the shop button. It runs on every UpdateData, so each
// branch has to set the full state and not rely on what the last call left.
void WndMainMenu::CheckAchievement() {
    UIProc* hub = UIProc::Instance;
    WndAchievements* achievements = hub ? hub->m_wndAchievements.get() : nullptr;
    if (achievements && achievements->IsHaveUnlocked()) {
        SetActive(m_txtNewAchievement, true);
        SetCupAnimation(true);
        if (m_txtNewAchievement) {
            EffectProc* fx = EffectProc::GetProc(m_txtNewAchievement.get());
            fx->ClearEffects();
            fx->Add<FxScaleLoop>(1.0f, 0.6f, 2.0f);
        }
    } else {
        SetCupAnimation(false);
        SetActive(m_txtNewAchievement, false);
    }

    WndShopMenu* shop = hub ? hub->m_wndShop.get() : nullptr;
    engine::GameObject* picture = m_imgShopItem ? &m_imgShopItem->gameObject() : nullptr;
    engine::Transform* holder = picture ? picture->transform().parent() : nullptr;
    // Stopped before either branch: without this, each refresh would add one more loop changing
    // the same picture.
    if (_storeButtonRoutine) {
        StopCoroutine(_storeButtonRoutine);
        _storeButtonRoutine = 0;
    }
    if (shop && shop->IsHaveUnlocked()) {
        SetActive(m_imgNewItem, true);
        if (m_imgNewItem) {
            EffectProc* fx = EffectProc::GetProc(m_imgNewItem.get());
            fx->ClearEffects();
            fx->Add<FxScaleLoop>(1.0f, 0.6f, 2.0f);
        }
        SetScale(picture, kShopPictureScale);
        m_shopSpriteIndex = 0;
        if (m_imgShopItem && FirstShopSprite()) m_imgShopItem->sprite(FirstShopSprite());
        if (gameObject().activeInHierarchy()) _storeButtonRoutine = StartCoroutine(StoreButtonRoutine());
    } else {
        // The loop may have been stopped while the holder was shrunk or tilted, so its size and
        // rotation are put back.
        if (holder) {
            holder->localScale(glm::vec3(kShopPictureScale));
            holder->localRotation(glm::quat(1, 0, 0, 0));
        }
        m_shopSpriteIndex = 0;
        if (m_imgShopItem && FirstShopSprite()) m_imgShopItem->sprite(FirstShopSprite());
        SetActive(m_imgNewItem, false);
    }
}

// Each round waits 1 s, shrinks the holder to nothing in 0.2 s, changes the sprite while it cannot
// be seen, then grows it back with a short wobble. The closing effects take at most 0.5 s and so
// finish within the next wait. The loop ends only when it is stopped from outside.
engine::Routine WndMainMenu::StoreButtonRoutine() {
    engine::GameObject* picture = m_imgShopItem ? &m_imgShopItem->gameObject() : nullptr;
    engine::Transform* holder = picture ? picture->transform().parent() : nullptr;
    if (!holder) co_return;
    EffectProc* fx = EffectProc::GetProc(&holder->gameObject());
    for (;;) {
        co_await engine::WaitForSeconds(1);
        fx->Add<FxScale>(kShopPictureScale, 0.0f, 0.2f, true);
        co_await engine::WaitForSeconds(0.2f);
        const AssetsContainer* assets = AssetsContainer::Instance;
        const int count = assets ? static_cast<int>(assets->m_shopSprite.size()) : 0;
        // The check also protects the modulo from a zero count. With three sprites the index runs
        // 0, 1, 2 and back to 0.
        if (count > 0) {
            m_shopSpriteIndex = (m_shopSpriteIndex + 1) % count;
            if (m_imgShopItem)
                m_imgShopItem->sprite(
                    assets->m_shopSprite[static_cast<std::size_t>(m_shopSpriteIndex)].c_str());
        }
        fx->Add<FxScale>(0.0f, kShopPictureScale, 0.2f);
        fx->Add<FxRotateZ>(0.0f, 10.0f, 0.1f);
        fx->Add<FxRotateZ>(10.0f, -10.0f, 0.1f);
        fx->Add<FxRotateZ>(-10.0f, 0.0f, 0.1f);
    }
}

void WndMainMenu::CheckShowButton() {
    const int level = Stats::level();
    // The comparison is strict: with the default of 3 the shop buttons first appear at level 4.
    const bool shop = level > Stats::GetRemoteInt("shop_visible_level", 3);
    SetActive(m_btnShop, shop);
    SetActive(m_btnShopNew, shop);
    SetActive(m_btnAchievement,
              WndAchievements::IsAchivEnable() && level > Stats::GetRemoteInt("achiv_visible_level", 3));
}

void WndMainMenu::onClickSettings() {
    if (m_settings) m_settings->Show(true);
}

// Looked up on first use and again if the cached effect object is gone; null when there is no
// button, which callers check. DownFx works the same way.
EffectProc* WndMainMenu::MergeButtonFx() {
    if (!_mergeButtonFx && m_mergeButton) _mergeButtonFx = EffectProc::GetProc(m_mergeButton.get());
    return _mergeButtonFx.get();
}

EffectProc* WndMainMenu::DownFx() {
    if (!_downFx && m_bottomMenu) _downFx = EffectProc::GetProc(&m_bottomMenu->gameObject());
    return _downFx.get();
}

// HaveEnoughtMoney also fills in a price, which is not needed here and is dropped.
bool WndMainMenu::MergeAffordable() const {
    int price = 0;
    return m_merge && m_merge->HaveEnoughtMoney(price);
}

// Does nothing while the merge window is open, so the bottom menu's fade-out does not start over
// on a second click.
void WndMainMenu::onClickMergeShow() {
    if (WndMerge::IsVisible()) return;
    if (UIProc::Instance) UIProc::Instance->SetCanvasForStore(false);
    if (m_merge) m_merge->Show(false);
    if (EffectProc* fx = DownFx()) {
        fx->ClearEffects();
        fx->Add<FxOpacity>(1.0f, 0.0f, 0.25f);
    }
    SetActive(m_middleMenu, false);
    UpdateNotice(true);
}

// Has no such check, because onShowWnd and onHideWnd also use it to reset the menu. The fade-in
// therefore starts from transparent at every call.
void WndMainMenu::onClickMergeHide(bool now) {
    if (UIProc::Instance) UIProc::Instance->SetCanvasForStore(true);
    if (m_merge) m_merge->Hide(now);
    if (EffectProc* fx = DownFx()) {
        fx->ClearEffects();
        fx->Add<FxOpacity>(0.0f, 1.0f, 0.25f);
    }
    UpdateMergeNotice();
    SetActive(m_middleMenu, true);
    if (!now) UpdateNotice(false);
}

void WndMainMenu::UpdateNotice(bool off) {
    const float t = engine::Time::time;
    if (off) {
        SetActive(m_mergeNotice, false);
        // Despite its name, the field holds the earliest time of the next notice: closed at 100 s,
        // it lets the notice appear only after 130 s.
        m_lastNoticeTime = t + kNoticeInterval;
        return;
    }
    if (!MergeAffordable()) {
        SetActive(m_mergeNotice, false);
        return;
    }
    if (t > m_lastNoticeTime) SetActive(m_mergeNotice, true);
    // Every call that finds a merge affordable starts the 30 s anew, whether or not the notice was
    // switched on by it.
    m_lastNoticeTime = t + kNoticeInterval;
}

void WndMainMenu::UpdateMergeNotice() {
    const bool affordable = MergeAffordable();
    // The pulse is stopped before its queued effects are cleared, so it cannot add new ones
    // afterwards.
    if (_mergeButtonAnimation) {
        StopCoroutine(_mergeButtonAnimation);
        _mergeButtonAnimation = 0;
    }
    EffectProc* fx = MergeButtonFx();
    if (fx) fx->ClearEffects();
    if (!affordable) {
        // Clearing may have caught the button half stretched, so it is eased back to its normal
        // size.
        if (fx) fx->Add<FxScaleTo>(glm::vec3(1), 0.25f);
    } else if (gameObject().activeInHierarchy()) {
        _mergeButtonAnimation = StartCoroutine(MergeButtonPulse());
    }
}

// Pulses at once and then every 2 s. The two stretches take 0.4 s together, so each round is over
// before the next is queued. The effect object is fetched anew in each round, in case it has been
// replaced.
engine::Routine WndMainMenu::MergeButtonPulse() {
    for (;;) {
        if (EffectProc* fx = MergeButtonFx()) {
            fx->Add<FxScaleTo>(glm::vec3(1, 1.2f, 1), 0.1f);
            fx->Add<FxScaleTo>(glm::vec3(1), 0.1f);
            fx->Add<FxScaleTo>(glm::vec3(1, 1.2f, 1), 0.1f);
            fx->Add<FxScaleTo>(glm::vec3(1), 0.1f);
        }
        co_await engine::WaitForSeconds(2);
    }
}

// The parachute button is not in the list and keeps its state.
void WndMainMenu::ShowUpgradeButtons(bool isShow) {
    for (auto* b : {m_buttonStart.get(), m_buttonJetPack.get(), m_buttonOffline.get()})
        if (b) b->gameObject().SetActive(isShow);
}

// Wipes all player preferences, not only what this menu shows, then redraws so that labels and
// prices are read again.
void WndMainMenu::OnClickClear() {
    engine::PlayerPrefs::DeleteAll();
    UpdateData(false);
}
