/*
 * Chooses the bot's next achievements press and leaves the pressing to the caller. Opening and
 * closing of the window are noticed only by comparing its state with the previous call, so the
 * method must be called both while it shows and after it closes. The closing call settles the
 * visit's outcome before the menu button is considered.
 */
#include "app/AchievementClaimer.h"

#include "app/AutoPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "profile/BtnAchievements.h"
#include "profile/WndAchievements.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

engine::Button* AchievementClaimer::NextPress(UIProc& hub, bool menuOnTop, int menuVisit) {
    WndAchievements* wnd = hub.m_wndAchievements.get();
    const bool shows = wnd && wnd->gameObject().activeInHierarchy();
    if (shows) {
        if (!open_) {
            open_ = true;
            claimsThisOpen_ = 0;
        }
        // The topmost claimable ladder a finger can reach.
        engine::Button* best = nullptr;
        float bestY = 0;
        // The !best test lets the first candidate win even at a negative y.
        for (BtnAchievements* b : wnd->m_btnAchievements) {
            auto* button = b ? b->GetComponent<engine::Button>() : nullptr;
            if (!button || !b->IsUnlocked() || !AutoPlayer::IsReachable(button)) continue;
            const float y = button->transform().position().y;
            if (!best || y > bestY) {
                best = button;
                bestY = y;
            }
        }
        // Counts presses offered, not claims confirmed.
        if (best) ++claimsThisOpen_;
        return best;
    }
    if (open_) {
        open_ = false;
        // Closing with menuVisit 3 and no press offered blocks the menu button until menuVisit
        // changes to 4.
        if (claimsThisOpen_ == 0) fruitlessVisit_ = menuVisit;
    }
    WndMainMenu* menu = hub.m_mainMenu.get();
    if (!menuOnTop || !menu || fruitlessVisit_ == menuVisit) return nullptr;
    if (!menu->m_txtNewAchievement || !menu->m_txtNewAchievement->activeInHierarchy()) return nullptr;
    if (!menu->m_btnAchievement) return nullptr;
    auto* button = menu->m_btnAchievement->GetComponentInChildren<engine::Button>();
    return AutoPlayer::IsReachable(button) ? button : nullptr;
}
