#pragma once

namespace engine {
class Scene;
}
class CameraController;

// The camera rig: "CameraRig" (CameraController and the rig's animator) holding the menu
// offset node, a fixed downward tilt and the "Main Camera" (CameraScaler, background gradient
// with BGColor), plus the wind streaks shown along the flight.
CameraController* BuildCameraRig(engine::Scene& scene);
