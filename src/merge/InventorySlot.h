#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Davizuz::Merge {

class InventoryItem;

// One cell of the workshop board and the part lying in it, if any.
class InventorySlot : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_highlight;  // shown while a dragged part is over the cell

    InventoryItem* Item() const { return _item.get(); }
    // The part lies here from now on and slides into the cell (none: the cell is empty).
    void SetItem(InventoryItem* item);
    void Highlight(bool on);

protected:
    void OnEnable() override;

private:
    engine::Ref<InventoryItem> _item;
};

}  // namespace Davizuz::Merge

using Davizuz::Merge::InventorySlot;
