#pragma once
#include "platform/core/Component.h"

// A chest placed ahead of the avatar on a new record (filled by the chests subsystem).
class ChestController : public engine::Component {
public:
    void ShowDiamond(int diamonds, engine::GameObject* target, int txtDiamonds);
    void ShowHat(int hatNum);
};
