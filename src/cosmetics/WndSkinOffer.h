#pragma once
#include "ui/Window.h"

// The skin offer after a run. Its offer comes with the skin offers work; until then it only shows
// and hides as a Window.
class WndSkinOffer : public Window {
public:
    // Whether the offer may be shown now.
    static bool CanUnlock();
};
