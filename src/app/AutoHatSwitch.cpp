#include "app/AutoHatSwitch.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "profile/Stats.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"

void AutoHatSwitch::NewVisit() {
    // Draw on every visit, so the choices of later visits do not hang on this one's outcome.
    const bool tryHats = rng_.value() < m_chancePerVisit;
    const int presses = rng_.Range(1, 3);
    pressesLeft_ = tryHats && Stats::HatSkinsOpened() > 1 ? presses : 0;
}

engine::Button* AutoHatSwitch::Due() const {
    if (pressesLeft_ <= 0 || !UIProc::Instance || !UIProc::Instance->m_mainMenu) return nullptr;
    engine::GameObject* hat = UIProc::Instance->m_mainMenu->m_btnHat.get();
    return hat && hat->activeInHierarchy() ? hat->GetComponent<engine::Button>() : nullptr;
}
