#include "ui/WndMainMenu.h"

// The main-menu subsystem fills the workshop close.
void WndMainMenu::onClickMergeHide(bool) {}

// The main-menu subsystem fills the upgrade buttons.
void WndMainMenu::ShowUpgradeButtons(bool) {}

// The main-menu subsystem fills the labels and buttons.
void WndMainMenu::UpdateData(bool) {}
