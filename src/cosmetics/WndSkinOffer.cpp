#include "cosmetics/WndSkinOffer.h"

#include "cosmetics/SkinsMenu.h"
#include "ui/UIProc.h"
#include "world/CameraController.h"
#include "world/MapController.h"

bool WndSkinOffer::CanUnlock() {
    return SkinsMenu::HasLocked();
}

void WndSkinOffer::onShowWnd() {
    _shown = true;
}

void WndSkinOffer::onHideWnd() {
    // Only after a real showing: the hub hides the window at start-up, and a restart there would
    // build the first level twice (and a map reset would cut into the first run's road).
    if (!_shown) return;
    _shown = false;
    if (CameraController::Instance) CameraController::Instance->SetCamPerspective();
    if (MapController::Instance) MapController::Instance->ResetMap();
    if (UIProc::Instance) UIProc::Instance->onClickRestart();
}
