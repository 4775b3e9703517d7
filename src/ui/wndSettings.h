#pragma once
#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Toggle;
}

// The settings window: the sound and vibration switches (on = muted), a rate-us entry and the
// consent manager's privacy dialogs. Within the first 20 s of a start, a hidden sum of opens
// (250 each), sound switches (10) and vibration switches (1) that passes exactly through one of
// two codes opens the ad network's diagnostics or switches on the attribution debug log.
class wndSettings : public Window {
public:
    // One open and then twelve (fifteen) switches of each kind, sound first. Any way to either
    // sum takes at least 15 switches within the 20 s, so a player trying the switches a few
    // times never meets them (the old 261 was open, sound, vibration: what anyone does first).
    static constexpr int kDiagnosticCode = 382;  // open, sound 12 times, vibration 12 times
    static constexpr int kLoggingCode = 415;     // open, sound 15 times, vibration 15 times
    static constexpr float kGestureSeconds = 20;

    engine::Ref<engine::Toggle> m_sfxMute;
    engine::Ref<engine::Toggle> m_vibroMute;
    engine::Ref<engine::GameObject> m_btnConsentCMP;
    int m_summMaxDebug = 0;

    void onShowWnd() override;
    void onClickMute();
    void onClickVibro();
    void onClickRateUS();
    void onClickGDPR();
    void onClickCMP();
    void onNoInternet(bool res);
};
