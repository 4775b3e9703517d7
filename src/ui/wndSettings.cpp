/*
 * Copies the stored switches into the window when it opens and writes each change back to the
 * profile, then on to the sound or vibration code. The same handlers feed one running sum, which
 * is compared with the two codes after a vibration switch.
 */
#include "ui/wndSettings.h"

#include "fx/SoundsMan.h"
#include "fx/Vibro.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/Browser.h"
#include "platform/ui/Toggle.h"
#include "profile/Stats.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/CoreConfig.h"
#include "services/UserConsentManager.h"
#include "ui/Localization.h"
#include "ui/UIProc.h"

void wndSettings::onShowWnd() {
    m_summMaxDebug += 250;
    // Set without notification, so that loading the stored state does not count as a press.
    if (m_sfxMute) m_sfxMute->SetIsOnWithoutNotify(Stats::muteSFX());
    if (m_vibroMute) m_vibroMute->SetIsOnWithoutNotify(Stats::muteVibro());
    if (m_btnConsentCMP)
        m_btnConsentCMP->SetActive(UserConsentManager::Instance &&
                                   UserConsentManager::Instance->NeedShowCmpButton());
}

void wndSettings::onClickMute() {
    if (m_sfxMute) Stats::muteSFX(m_sfxMute->isOn());
    // Read back from the profile, so the sound code follows the stored value even with no switch
    // bound.
    SoundsMan::m_sfxMute = Stats::muteSFX();
    m_summMaxDebug += 10;
}

void wndSettings::onClickVibro() {
    if (m_vibroMute) Stats::muteVibro(m_vibroMute->isOn());
    Vibro::Mute(Stats::muteVibro());
    m_summMaxDebug += 1;
    if (engine::Time::time >= kGestureSeconds) return;
    // The match must be exact: 250 + 12 * 10 = 370, and the twelfth vibration switch makes 382.
    // One extra sound switch steps over it.
    if (m_summMaxDebug == kDiagnosticCode) {
        Hide();
        Vibro::Heavy();
        ADs::Command("show_debugger");
    }
    if (m_summMaxDebug == kLoggingCode) {
        Hide();
        Vibro::Heavy();
        Analytics::Command("appsflyer_rev_debug");
    }
}

void wndSettings::onClickRateUS() {
    // The store page is the fallback when there is no UIProc or it declines to show the window.
    if (UIProc::Instance && UIProc::Instance->ShowRateUS(true)) return;
    engine::Browser::OpenURL(CoreConfig::GetMyURL());
}

void wndSettings::onClickGDPR() {
    if (UserConsentManager::Instance) UserConsentManager::Instance->ShowConsentDialog(true, nullptr);
}

void wndSettings::onClickCMP() {
    if (UserConsentManager::Instance) UserConsentManager::Instance->ShowCmpFromSettings(nullptr);
}

void wndSettings::onNoInternet(bool res) {
    if (!res && UIProc::Instance) UIProc::Instance->ShowMessage(Localization::Tr("No internet connection!"));
}
