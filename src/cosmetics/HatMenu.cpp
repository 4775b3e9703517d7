#include "cosmetics/HatMenu.h"

#include "cosmetics/SkinChange.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "world/AssetsContainer.h"

namespace {
int VipCount() {
    return AssetsContainer::Instance ? static_cast<int>(AssetsContainer::Instance->m_hatSkinsVip.size()) : 0;
}
}  // namespace

void HatMenu::Awake() {
    Instance = this;
}

void HatMenu::Start() {
    if (AssetsContainer::Instance) m_maxHats = static_cast<int>(AssetsContainer::Instance->m_hatSkins.size());
    SetHat(Stats::HatSkin());
}

void HatMenu::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int HatMenu::NextHat(int hatNum) {
    const int vip = VipCount();
    int next = hatNum + 1;
    if (next >= Stats::HatSkinsOpened()) next = -vip;
    return next;
}

void HatMenu::SetHat(int hatNum) {
    SkinChange* skins = SkinChange::Instance;
    const AssetsContainer* a = AssetsContainer::Instance;
    if (!skins || !a) return;
    if (const HatSkin* hat = SkinChange::ResolveHat(hatNum)) skins->SetHat(hat->hatPrefab);

    // The icon of the hat the button would choose next; with no VIP hats the index of the
    // last one would be -1, so the guard picks the first regular hat instead.
    const int vip = static_cast<int>(a->m_hatSkinsVip.size());
    const HatSkin* icon = nullptr;
    const int opened = Stats::HatSkinsOpened();
    if (hatNum >= 0) {
        if (hatNum + 1 < opened && hatNum + 1 < static_cast<int>(a->m_hatSkins.size()))
            icon = &a->m_hatSkins[static_cast<std::size_t>(hatNum + 1)];
        else if (vip > 0)
            icon = &a->m_hatSkinsVip[static_cast<std::size_t>(vip - 1)];
    } else if (hatNum == -1) {
        // back to the first regular hat below
    } else if (-hatNum - 2 < vip) {
        icon = &a->m_hatSkinsVip[static_cast<std::size_t>(-hatNum - 2)];
    }
    if (!icon && !a->m_hatSkins.empty()) icon = &a->m_hatSkins.front();
    UpdateText(vip + opened, vip + m_maxHats, icon ? icon->hatIcon : std::string());
}

void HatMenu::UpdateText(int openedHats, int maxHats, const std::string& hatIcon) {
    if (m_txtHats) m_txtHats->text(std::to_string(openedHats) + " / " + std::to_string(maxHats));
    if (m_imgHat && !hatIcon.empty()) m_imgHat->sprite(hatIcon.c_str());
}

void HatMenu::onClickChangeHat() {
    engine::PlayerPrefs::Atomic together;  // the hat chosen and the hat worn, in one commit
    const int next = NextHat(Stats::HatSkin());
    Stats::HatSkin(next);
    SetHat(next);
}

void HatMenu::UnlockNewHat() {
    if (m_maxHats <= 0 && AssetsContainer::Instance)
        m_maxHats = static_cast<int>(AssetsContainer::Instance->m_hatSkins.size());
    const int opened = Stats::HatSkinsOpened();
    if (opened >= m_maxHats) return;
    {
        // The hat worn and the count of hats owned change together.
        engine::PlayerPrefs::Atomic together;
        Stats::HatSkin(opened);
        Stats::HatSkinsOpened(opened + 1);
    }
    if (!Data::s_isGrounded) SetHat(Stats::HatSkin());
}
