/*
 * Keeps a board cell tied to its part, set through SetItem or, when enabling finds none set,
 * picked up from the objects below the cell.
 */
#include "merge/InventorySlot.h"

#include "merge/InventoryItem.h"
#include "platform/core/GameObject.h"

namespace Davizuz::Merge {

namespace {
constexpr float kSlideTime = 0.25f;  // s
}

void InventorySlot::SetItem(InventoryItem* item) {
    _item = item;
    if (item) item->MoveTo(transform(), kSlideTime);
}

void InventorySlot::Highlight(bool on) {
    if (engine::GameObject* go = m_highlight.get(); go && go->activeSelf() != on) go->SetActive(on);
}

void InventorySlot::OnEnable() {
    if (_item) return;
    // The first part below the cell is taken.
    for (InventoryItem* i : gameObject().GetComponentsInChildren<InventoryItem>())
        if (&i->gameObject() != &gameObject()) {
            _item = i;
            return;
        }
}

}  // namespace Davizuz::Merge
