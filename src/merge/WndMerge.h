#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class EffectProc;
namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace Davizuz::Merge {
class InventoryController;
}

namespace Davizuz::Merge::UI {

// The merge workshop panel. The main menu slides it in from the bottom together with the
// board and moves the camera down; it adds parts to the board: the first for free (under the
// tutorial), then for diamonds from a price table that grows with every part, or for a
// rewarded video when the diamonds fall short.
class WndMerge : public engine::Component {
public:
    static inline bool _state = false;  // the panel is shown
    static bool IsVisible() { return _state; }

    engine::Ref<engine::Text> m_priceText;
    engine::Ref<engine::Text> m_diamondsText;  // balance on the diamonds button
    engine::Ref<engine::Button> m_buyButton;
    engine::Ref<engine::Button> m_buyButtonFree;
    engine::Ref<engine::GameObject> m_buttonBuyDiamonds;
    engine::Ref<engine::GameObject> m_btnClose;
    engine::Ref<engine::GameObject> m_priceGO;
    engine::Ref<engine::GameObject> m_adsGO;
    std::vector<int> m_prices;  // price of the 1st, 2nd, ... part bought
    int m_maxPriceStep = 0;     // added per part beyond the table

    static constexpr const char* kFirstTimeKey = "desk_first_time";

    // Parts added through the panel so far ("parts_bought").
    static int PartsBougth();
    static void PartsBougth(int value);

    void Init(InventoryController* inventoryController);
    void Show(bool now);
    void Hide(bool now);
    void UpdateButton();
    void ShowTopButtons(bool enable, bool pop = true);
    int GetActualPrice() const;
    // The price of the next part, and whether the player's diamonds cover it.
    bool HaveEnoughtMoney(int& price) const;
    void onClickBuy();
    void onClickBuyFree();
    void ShowAdsPropose();
    void OnTutorialEnd();
    bool forAds() const { return _forAds; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void MoveTo(const glm::vec3& anchored, bool now);
    void Pop(engine::GameObject* go, float delay);
    // Adds a part bought for a video, once per reward.
    void OnVideoReward();

    bool _forAds = false;
    glm::vec3 _hidePos{0};
    engine::Ref<EffectProc> _fxProc;
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Ref<InventoryController> _invenotoryController;
};

}  // namespace Davizuz::Merge::UI

using Davizuz::Merge::UI::WndMerge;
