#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cosmetics/JetPacks.h"
#include "platform/core/Ref.h"
#include "ui/Window.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The skin shop: three tabs (jetpacks, characters, bikes) of item buttons, bought with diamonds
// and worn with a tap, the free-diamonds video, the orthographic camera and the hidden road while
// it is open.
class WndShopMenu : public Window {
public:
    // Remote price keys, followed by the item's number from 1. The character key's first letter is
    // the Cyrillic es (U+0441), as the remote configuration spells it.
    static constexpr const char* kJetpackPriceKey = "jewels_rocket_";
    static constexpr const char* kCharPriceKey = "jewels_\xD1\x81har_";
    static constexpr const char* kBikePriceKey = "jewels_bike_";
    static constexpr const char* kFreeDiamondsKey = "jewels_per_rewarded";
    static constexpr int kFreeDiamondsDefault = 50;

    std::vector<JetPacks> m_bntJetPacks, m_bntCharSkins, m_bntBikeSkins;
    engine::Ref<engine::GameObject> m_bthFree;
    engine::Ref<engine::Button> m_btnTab1, m_btnTab2, m_btnTab3;
    // The pages the tab buttons switch between (scene content), in tab order.
    std::vector<engine::Ref<engine::GameObject>> m_tabPages;
    engine::Ref<engine::Text> m_txtFreeDiamonds;
    engine::Ref<engine::Text> m_txtDiamonds;
    std::vector<bool> m_shopMask, m_shopCharMask, m_shopBikeMask;

    void onShowWnd() override;
    void onHideWnd() override;
    void RefreshWnd();
    void UpdateData();
    void GetShopJetpackMask();
    void GetShopCharMask();
    void GetShopBikeMask();
    void SetShopMask(int skinToOpen);
    void SetShopCharMask(int skinToOpen);
    void SetShopBikeMask(int skinToOpen);
    // Some locked item of any tab costs no more than the diamonds (the menu's store badge).
    bool IsHaveUnlocked();
    int JetpacksUnlockedAmount();
    int CharactersUnlockedAmount();
    int BikesUnlockedAmount();
    void onClickDiamondsRewarded();
    // Shows page `tab` (0 jetpacks, 1 characters, 2 bikes).
    void OnClickTab(int tab);
    int CurrentTab() const { return _tab; }

    // The price shown and charged for item `i` of a tab: the remote value of its key, the row's
    // price without one; never below 0 (0 = free).
    static int Price(const char* keyPrefix, int i, int defaultPrice);
    // The diamonds a free-diamonds video gives (never below 0).
    static int FreeDiamonds();

private:
    int _tab = 0;
    std::optional<std::uint32_t> _worldMask;  // the camera's culling mask before the shop covered the world
};
