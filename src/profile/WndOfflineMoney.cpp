#include "profile/WndOfflineMoney.h"

#include <string>

#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "fx/FxScaleLoop.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "services/YaMetrica.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

namespace {
constexpr const char* kSkipped = "x2_skipped";

void PopIn(EffectProc* fx) {
    fx->Add<FxScale>(0.0f, 1.2f, 0.2f);
    fx->Add<FxScale>(1.2f, 0.9f, 0.1f);
    fx->Add<FxScale>(0.9f, 1.05f, 0.1f);
    fx->Add<FxScale>(1.05f, 1.0f, 0.05f);
}
}  // namespace

void WndOfflineMoney::Show(int money) {
    // A payout not taken yet stays and grows: the window was left open when the game went to
    // the background, or the game was killed with it open.
    const int pending = engine::PlayerPrefs::GetInt(kPendingKey, 0);
    if (IsVisible() && !_paid) {
        // Still on screen and not taken (a video may be playing for it): the same showing
        // grows, so a video watched to its end still pays it, once.
        m_money = (pending > 0 ? pending : m_money) + money;
        engine::PlayerPrefs::SetInt(kPendingKey, m_money);
        if (m_MoneyText) m_MoneyText->text(std::to_string(m_money));
        if (m_X2MoneyText) m_X2MoneyText->text(std::to_string(m_money * m_moneyFactor));
        return;
    }
    Window::Show(true);
    ++_showing;
    _paid = false;
    m_money = (pending > 0 ? pending : 0) + money;
    money = m_money;
    {
        // The payout on the window and this showing's place in the skip run land together.
        engine::PlayerPrefs::Atomic together;
        engine::PlayerPrefs::SetInt(kPendingKey, m_money);
        m_moneyFactor = Stats::ParamIncInt(kSkipped, 1) > 5 ? 3 : 2;
    }
    if (m_MoneyText) m_MoneyText->text(std::to_string(money));

    const bool ready = ADs::HasRewardedVideo();
    if (m_btnMoneyX2) m_btnMoneyX2->interactable(ready);
    if (m_imgWait) m_imgWait->SetActive(!ready);
    CancelInvoke(&WndOfflineMoney::CheckX2);
    if (ready)
        AnimX2();
    else
        InvokeRepeating(&WndOfflineMoney::CheckX2, 0.2f, 0.1f);

    if (m_xText) m_xText->text("X" + std::to_string(m_moneyFactor));
    if (m_X2MoneyText) m_X2MoneyText->text(std::to_string(money * m_moneyFactor));

    if (m_btnMoneyX2) {
        m_btnMoneyX2->transform().localScale(glm::vec3(0));
        EffectProc* fx = EffectProc::GetProc(&m_btnMoneyX2->gameObject());
        fx->ClearEffects();
        PopIn(fx);
    }
    if (m_btnMoney) {
        m_btnMoney->transform().localScale(glm::vec3(0));
        EffectProc* fx = EffectProc::GetProc(&m_btnMoney->gameObject());
        fx->ClearEffects();
        fx->Add<Effect>(0.3f);
        PopIn(fx);
    }
}

void WndOfflineMoney::AnimX2() {
    if (!m_btnMoneyX2) return;
    EffectProc* fx = EffectProc::GetProc(&m_btnMoneyX2->gameObject());
    fx->ClearEffects();
    fx->Add<Effect>(0.3f);
    fx->Add<FxScale>(1.0f, 1.15f, 0.15f);
    fx->Add<FxScale>(1.15f, 0.95f, 0.13f);
    fx->Add<FxScale>(0.95f, 1.0f, 0.1f);
    fx->Add<Effect>(0.1f);
    fx->Add<FxScaleLoop>(1.0f, 1.1f, 4.0f);
}

void WndOfflineMoney::CheckX2() {
    if (!ADs::HasRewardedVideo()) return;
    if (m_btnMoneyX2) m_btnMoneyX2->interactable(true);
    if (m_imgWait) m_imgWait->SetActive(false);
    CancelInvoke(&WndOfflineMoney::CheckX2);
    AnimX2();
}

void WndOfflineMoney::onClickGetMoneys() {
    if (_paid) return;
    _paid = true;
    {
        engine::PlayerPrefs::Atomic together;
        Stats::coins(Stats::coins() + m_money);
        engine::PlayerPrefs::DeleteKey(kPendingKey);
    }
    Hide();
}

void WndOfflineMoney::onClickGetMoneysX2() {
    if (_paid) return;
    engine::Ref<WndOfflineMoney> self(this);
    const unsigned showing = _showing;
    ADs::ShowRewardedVideo([self, showing](int) {
        // Only for the payout on screen when the video was asked for, and only once.
        if (!self || self->_paid || self->_showing != showing) return;
        self->_paid = true;
        YaMetrica::SendEvent("video_ads_watch", "ad_type", std::string("rewarded"), "placement",
                             std::string("offline_coins_x2"));
        {
            // The multiplied coins and the end of the skip run land together.
            engine::PlayerPrefs::Atomic together;
            Stats::coins(Stats::coins() + self->m_money * self->m_moneyFactor);
            Stats::SetParam(kSkipped, 0);
            engine::PlayerPrefs::DeleteKey(kPendingKey);
        }
        engine::PlayerPrefs::Save();
        self->Hide();
    });
}

void WndOfflineMoney::onHideWnd() {
    CancelInvoke(&WndOfflineMoney::CheckX2);
    if (UIProc::Instance && UIProc::Instance->m_mainMenu) UIProc::Instance->m_mainMenu->UpdateData(false);
}
