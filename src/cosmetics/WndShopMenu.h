#pragma once
#include "ui/Window.h"

// The skin shop. Its catalogue and buying come with the skin shop work; until then it only shows
// and hides as a Window.
class WndShopMenu : public Window {
public:
    // Something in the store can be had.
    bool IsHaveUnlocked() const;
};
