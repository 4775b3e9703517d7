#pragma once

namespace engine {
class Scene;
}
class CameraController;
class UIProc;
namespace Davizuz::Merge {
class InventoryController;
}

namespace content {

// Distance of the UI plane in front of the camera while the hub's canvas is drawn through the
// camera (m): nearer than the road at the bottom of the screen, farther than the workshop
// board, so the board shows over the panel and the panel over the world.
inline constexpr float kUiPlaneDistance = 1.0f;

// The merge workshop's board on the camera rig: a plate of 4 x 3 cells in front of the menu
// camera, below the bike, with the part templates of the three kinds.
Davizuz::Merge::InventoryController* BuildWorkshop(engine::Scene& s, CameraController& rig);

// The tutorial's two hints live on the workshop panel of the main menu.
void AttachWorkshopHints(Davizuz::Merge::InventoryController& board, UIProc& hub);

}  // namespace content
