/*
 * Fills the level-complete window and retires its social-media button after the first press
 * through a key in the preferences.
 */
#include "ui/wndGameWin.h"

#include <string>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Browser.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "services/YaMetrica.h"
#include "ui/Localization.h"

namespace {
constexpr std::string_view kInstagramPressed = "instagram_pressed";
}

void wndGameWin::Show(int level) {
    Window::Show(true);
    if (m_txtComplete) m_txtComplete->text(Localization::Format("LEVEL @\nCOMPLETED!", level));
    // Needs profile level 5 or higher; the `level` argument only feeds the title.
    if (m_instagram)
        m_instagram->SetActive(!engine::PlayerPrefs::HasKey(kInstagramPressed) && Stats::level() > 4);
}

void wndGameWin::onClickInstagram() {
    engine::Browser::OpenURL(Stats::GetRemoteStr("url_instargam", kSocialPageDefault));
    // Saved at once, so the button stays hidden in later sessions too.
    engine::PlayerPrefs::SetInt(kInstagramPressed, 1);
    engine::PlayerPrefs::Save();
    if (m_instagram) m_instagram->SetActive(false);
    YaMetrica::SendEvent("click_instargam");
}
