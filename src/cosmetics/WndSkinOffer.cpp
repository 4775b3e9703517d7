#include "cosmetics/WndSkinOffer.h"

// The skin offers work fills the test (it needs a locked new skin); until then none is offered.
bool WndSkinOffer::CanUnlock() {
    return false;
}
