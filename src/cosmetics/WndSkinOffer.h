#pragma once
#include "ui/Window.h"

// The after-run offer of a locked new skin. Every new skin is owned, so it has nothing to offer;
// its hide takes part in the hub's start-up.
class WndSkinOffer : public Window {
public:
    // Whether the offer may be shown now: only with a locked new skin.
    static bool CanUnlock();

    void onShowWnd() override;
    void onHideWnd() override;

private:
    bool _shown = false;
};
