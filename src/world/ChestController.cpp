#include "world/ChestController.h"

// The chests subsystem fills the diamond burst.
void ChestController::ShowDiamond(int, engine::GameObject*, int) {}

// The chests subsystem fills showing the hat.
void ChestController::ShowHat(int) {}
