#include "world/CameraController.h"

void CameraController::Awake() {
    Instance = this;
}

void CameraController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The camera rig fills returning to the default pose.
void CameraController::ResetCam() {}
