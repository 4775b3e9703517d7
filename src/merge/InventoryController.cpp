#include "merge/InventoryController.h"

// The merge workshop fills fitting the owned bike parts to the new avatar.
void InventoryController::SetCustomisationController(SkinChange*) {}
