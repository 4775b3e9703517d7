#include "cosmetics/WndAdditionalItemOffer.h"

// The skin offers work fills the test and the choice of item; until then none is offered.
bool WndAdditionalItemOffer::CanUnlock() {
    return false;
}
