#include "cosmetics/HatMenu.h"

#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"
#include "world/AssetsContainer.h"

void HatMenu::Awake() {
    Instance = this;
}

void HatMenu::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HatMenu::UnlockNewHat() {
    if (m_maxHats <= 0 && AssetsContainer::Instance)
        m_maxHats = static_cast<int>(AssetsContainer::Instance->m_hatSkins.size());
    const int opened = Stats::HatSkinsOpened();
    if (opened >= m_maxHats) return;
    // The hat worn and the count of hats owned change together.
    engine::PlayerPrefs::Atomic together;
    Stats::HatSkin(opened);
    Stats::HatSkinsOpened(opened + 1);
}
