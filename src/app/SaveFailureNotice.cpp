/*
 * Polls the preference store for a save error at a fixed interval, reports the first one it can
 * show, then stays silent.
 */
#include "app/SaveFailureNotice.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/UIProc.h"
#include "ui/wndMessage.h"

void SaveFailureNotice::Update() {
    if (shown_) return;
    // Starts at 0, so the first update already looks. Unscaled time keeps the looks coming while
    // the game's time scale is 0.
    untilCheck_ -= engine::Time::unscaledDeltaTime;
    if (untilCheck_ > 0) return;
    untilCheck_ = kCheckInterval;
    const std::string reason = engine::PlayerPrefs::store().saveError();
    if (reason.empty()) return;
    // The hub's message box comes with the hub; until then the next look tries again.
    UIProc* hub = UIProc::Instance;
    if (!hub || !hub->m_msg) return;
    shown_ = true;
    hub->m_msg->Show("PROGRESS CANNOT BE SAVED\n" + reason);
    engine::Log::Error("progress cannot be saved: " + reason);
    if (engine::Trace::enabled())
        engine::Trace::Write("save_error", engine::Trace::Fields{{"reason", reason}});
}
