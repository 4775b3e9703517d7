#pragma once
#include "platform/core/Component.h"

class SkinChange;

// The merge workshop's board controller (filled by the merge workshop subsystem).
class InventoryController : public engine::Component {
public:
    void SetCustomisationController(SkinChange* skinChange);
};
