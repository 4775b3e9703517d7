#pragma once
#include <vector>

#include "cosmetics/JetPacks.h"
#include "ui/Window.h"

// The new character skins: a grid of them, every one owned, any of them worn with a tap.
class WndShopNewSkins : public Window {
public:
    static constexpr int CharIndexOffset = 13;  // new skin i is character skin 13 + i

    std::vector<JetPacks> m_bntSkins;
    std::vector<bool> m_shopMask;

    void onShowWnd() override;
    void onHideWnd() override;
    void RefreshWnd();
    void UpdateData();
    void SetShopMask(int skinToOpen);
    void UnlockAllSkins();
    int SkinsUnlockedAmount();

protected:
    void Awake() override;
};
