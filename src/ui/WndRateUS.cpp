/*
 * Offers the rating window on suitable days and sends five-star answers on to the in-app dialog or
 * the store page. The next allowed day sits in the preferences: closing and confirming both write
 * it, and CanShow compares it with the days since the start. onClickRate stores the star count
 * that onClickRateUS later reads.
 */
#include "ui/WndRateUS.h"

#include "ui/NativeRateInApp.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/Browser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "profile/Stats.h"
#include "services/CoreConfig.h"
#include "services/YaMetrica.h"

namespace {
constexpr const char* kNext = "rateus_next";
constexpr int kNever = 999999999;
}  // namespace

bool WndRateUS::CanShow(bool force) {
    const bool eligible = Stats::DaysFromStart() >= engine::PlayerPrefs::GetInt(kNext, 0) &&
                          !engine::PlayerPrefs::HasKey("rateus_is_showed");
    if (force) return true;
    if (engine::Time::unscaledTime > 60 && eligible)
        return Stats::level() >= Stats::GetRemoteInt("inapp_rate_level_android", 12);
    return false;
}

void WndRateUS::EnableStars(int num) {
    if (!m_stars) return;
    const engine::Transform& row = m_stars->transform();
    // Star i is opaque when i < num: 3 lights children 0 to 2 and dims the rest to 0.36, and 0
    // dims the whole row.
    for (int i = 0; i < row.childCount(); ++i)
        if (auto* g = row.GetChild(i)->gameObject().GetComponent<engine::Graphic>())
            g->color(glm::vec4(g->color().r, g->color().g, g->color().b, i < num ? 1.0f : 0.36f));
}

void WndRateUS::onClickRate(int num) {
    m_starsRate = num;
    EnableStars(num);
    if (m_btnRateUs) m_btnRateUs->interactable(true);
}

void WndRateUS::onClickClose() {
    const int d = Stats::DaysFromStart();
    // Closed on day 1, this stores 2; from day 3 on it stores kNever, a day count no player
    // reaches.
    engine::PlayerPrefs::SetInt(kNext, d <= 2 ? d + 1 : kNever);
    engine::PlayerPrefs::Save();
    Hide();
}

void WndRateUS::onClickRateUS() {
    Hide();
    engine::PlayerPrefs::SetInt(kNext, kNever);
    engine::PlayerPrefs::Save();
    // Five stars: the in-app review dialog once, where the platform has one; otherwise (the
    // desktop) the store page through the safe opener.
    if (m_starsRate == 5) {
        // The key is tested first, so ShowRate is not called again once it has succeeded; a failed
        // call leaves the key unset.
        if (engine::PlayerPrefs::HasKey("ntv_rate_us") || !NativeRateInApp::ShowRate()) {
            engine::Browser::OpenURL(CoreConfig::GetMyURL());
        } else {
            engine::PlayerPrefs::SetInt("ntv_rate_us", 1);
            engine::PlayerPrefs::Save();
        }
    }
    YaMetrica::SendEvent("click_rate_us", "stars", m_starsRate);
}
