#pragma once
#include "platform/core/Component.h"

// The level-complete window (filled by the result screens).
class wndGameWin : public engine::Component {
public:
    void Show(int level);
};
