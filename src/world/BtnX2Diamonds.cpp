/*
 * Runs the offer on two named timers, one for the bonus and one for the cool-down. CheckButton
 * decides whether the button appears, a watched video starts both timers, and Refresh then moves
 * the label from countdown to hidden each frame. Refresh can only hide the button, so its return
 * after the cool-down needs another CheckButton.
 */
#include "world/BtnX2Diamonds.h"

#include <cstdio>
#include <memory>

#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "services/YaMetrica.h"
#include "ui/Localization.h"

std::string BtnX2Diamonds::TimeText(float secondsLeft) {
    // Truncated, so 59.9 s reads 0:59 and the last part of a second 0:00.
    const int whole = static_cast<int>(secondsLeft);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", whole / 60, whole % 60);
    return buf;
}

void BtnX2Diamonds::CheckButton() {
    const bool bonus = Stats::GetTimer(kBonusTimer) > 0;
    const bool offered =
        Stats::GetTimer(kCooldownTimer) <= 0 &&
        Stats::DaysFromStart() >= Stats::GetRemoteInt("x2_jewels_day", 2) &&
        Stats::level() > Stats::GetRemoteInt("x2_jewels_level", 20) &&
        engine::PlayerPrefs::GetInt("ad_impr_rewarded", 0) <= Stats::GetRemoteInt("x2_jewels_rewards", 1) &&
        (ADs::HasRewardedVideo() || bonus);
    // A running bonus keeps the button up whatever the offer's conditions say, since the label is
    // its countdown.
    Show(offered || bonus);
}

void BtnX2Diamonds::onShowWnd() {
    Refresh();
    EffectProc* proc = EffectProc::GetProc(&gameObject());
    proc->ClearEffects();
    proc->Add<Effect>(1.0f);
    proc->Add<FxScale>(1.0f, 1.2f, 0.1f);
    proc->Add<FxScale>(1.2f, 1.0f, 0.1f);
}

void BtnX2Diamonds::Update() {
    Refresh();
}

void BtnX2Diamonds::Refresh() {
    m_x2Timer = Stats::GetTimer(kBonusTimer);
    // The bonus is tested first because both timers run during it; testing the cool-down first
    // would hide the countdown.
    if (m_x2Timer > 0) {
        if (auto* t = m_timeLeft.get()) t->text(TimeText(m_x2Timer));
    } else if (Stats::GetTimer(kCooldownTimer) > 0) {
        if (IsVisible()) Show(false);
    } else if (auto* t = m_timeLeft.get()) {
        t->text(Localization::Tr("FOR 5 MIN"));
    }
}

void BtnX2Diamonds::OnClickX2Diamonds() {
    if (Stats::GetTimer(kBonusTimer) > 0) return;
    // The advertising facade may call its latest callback again for a later video started
    // elsewhere; one watched video starts one bonus.
    auto granted = std::make_shared<bool>(false);
    // The flag is captured as a shared pointer, so it outlives this call and repeated callbacks
    // see the same value.
    ADs::ShowRewardedVideo([granted](int) {
        if (*granted) return;
        *granted = true;
        YaMetrica::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", "jewels_x2");
        engine::PlayerPrefs::Atomic scope;
        Stats::SetTimer(kBonusTimer, kBonusSeconds);
        // Both timers start together: with the default 1800 s, 300 s of bonus leave 1500 s of
        // rest.
        Stats::SetTimer(kCooldownTimer, Stats::GetRemoteInt("x2_jewels_interval", 1800));
    });
}
