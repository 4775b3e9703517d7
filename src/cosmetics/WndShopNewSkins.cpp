/*
 * Shows the new skins as buttons and, at start-up, marks those that have a button as unlocked.
 * Awake fills the stored mask through SkinsMenu, so RefreshWnd later reads it back with those
 * positions set and UpdateData passes it to the buttons. m_shopMask is a working copy of the
 * stored text, reloaded before it is used for unlocking or counting.
 */
#include "cosmetics/WndShopNewSkins.h"

#include <algorithm>

#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/SkinsMenu.h"
#include "platform/prefs/PlayerPrefs.h"
#include "profile/Stats.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "world/AssetsContainer.h"
#include "world/CameraController.h"
#include "world/MapController.h"

void WndShopNewSkins::Awake() {
    // Every new skin is the player's from the start.
    m_shopMask = SkinsMenu::GetMaskNewSkins();
    UnlockAllSkins();
}

void WndShopNewSkins::onShowWnd() {
    if (CameraController::Instance) CameraController::Instance->SetCamOrtographic();
    if (MapController::Instance) MapController::Instance->DisableMap();
    RefreshWnd();
}

void WndShopNewSkins::onHideWnd() {
    if (CameraController::Instance) CameraController::Instance->SetCamPerspective();
    if (MapController::Instance) MapController::Instance->ResetMap();
}

void WndShopNewSkins::RefreshWnd() {
    m_shopMask = SkinsMenu::GetMaskNewSkins();
    UpdateData();
}

void WndShopNewSkins::UpdateData() {
    const AssetsContainer* a = AssetsContainer::Instance;
    if (a) {
        const auto& prefabs = a->NewSkinsPrefabs();
        const std::size_t n = std::min({m_bntSkins.size(), prefabs.size(), m_shopMask.size()});
        for (std::size_t i = 0; i < n; ++i) {
            BuyJetPackButton* b = m_bntSkins[i].JetPackButton;
            if (!b) continue;
            const int skin = static_cast<int>(i);
            // The price is 0 because these skins are not sold. Button 2 stands for character skin
            // 13 + 2 = 15, the number compared with the worn one.
            b->SetCharData(skin, 0, prefabs[i], m_shopMask[i], CharIndexOffset + skin == Stats::CharSkin());
            b->UpdateButton();
        }
    }
    if (UIProc::Instance && UIProc::Instance->m_mainMenu) UIProc::Instance->m_mainMenu->UpdateData(false);
}

void WndShopNewSkins::SetShopMask(int skinToOpen) {
    SkinsMenu::SetMaskNewSkins(skinToOpen, m_shopMask);
}

void WndShopNewSkins::UnlockAllSkins() {
    m_shopMask = SkinsMenu::GetMaskNewSkins();
    // Lives to the end of the method, so the separate stores made in the loop all fall within its
    // scope.
    engine::PlayerPrefs::Atomic together;
    // Positions already set are left as stored, so a start with every skin owned writes nothing.
    for (std::size_t i = 0; i < m_bntSkins.size(); ++i)
        if (i >= m_shopMask.size() || !m_shopMask[i]) SetShopMask(static_cast<int>(i));
}

// Rereads the stored text, so m_shopMask is replaced as well.
int WndShopNewSkins::SkinsUnlockedAmount() {
    m_shopMask = SkinsMenu::GetMaskNewSkins();
    return static_cast<int>(std::count(m_shopMask.begin(), m_shopMask.end(), true));
}
