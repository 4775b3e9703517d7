#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class InventoryController;
class EffectProc;
namespace engine {
class RectTransform;
}

namespace Davizuz::Merge::UI {

// The merge workshop panel, slid in from the bottom of the main menu and out again. The board,
// the buy buttons and the tutorial come with the merge workshop work; the panel's open state,
// its slide and the price of the next part are here, since the main menu and the run use them.
class WndMerge : public engine::Component {
public:
    static inline bool _state = false;  // the panel is shown
    static bool IsVisible() { return _state; }

    std::vector<int> m_prices;  // price of the 1st, 2nd, ... part bought
    int m_maxPriceStep = 0;     // added per part beyond the table
    engine::Ref<engine::GameObject> m_btnClose;

    // Parts added through the panel so far ("parts_bought").
    static int PartsBougth();
    static void PartsBougth(int value);

    void Init(InventoryController* inventoryController);
    void Show(bool now);
    void Hide(bool now);
    int GetActualPrice() const;
    // The price of the next part, and whether the player's diamonds cover it.
    bool HaveEnoughtMoney(int& price) const;
    void OnTutorialEnd();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void MoveTo(const glm::vec3& anchored, bool now);

    InventoryController* _invenotoryController = nullptr;
    glm::vec3 _hidePos{0};
    EffectProc* _fxProc = nullptr;
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace Davizuz::Merge::UI

using Davizuz::Merge::UI::WndMerge;
