#pragma once
#include "ui/Window.h"

// The item offer after a run. Its offer comes with the skin offers work; until then it only shows
// and hides as a Window.
class WndAdditionalItemOffer : public Window {
public:
    // Whether an offer may be shown now.
    bool CanUnlock();
};
