#include "cosmetics/WndShopMenu.h"

// The skin shop work fills the affordability test; until then the store offers nothing.
bool WndShopMenu::IsHaveUnlocked() const {
    return false;
}
