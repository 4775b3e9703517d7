#pragma once

namespace engine {
class Scene;
}
class UIProc;

namespace liftoff::content {

struct GameConfig;

// The whole user interface: the canvas "Canvas" with the UI hub (UIProc) on it, the event
// system, the run display, every window and the pause menu, the debug console template and,
// in development builds, the live-values overlay. Call it inside the scene's build; the hub
// finds the run's touch surface (TouchSurface) and the level builder's workshop board itself
// when they exist anywhere in the scene, and the run controller through Game::Instance.
UIProc* BuildUI(engine::Scene& scene, const GameConfig& config);

}  // namespace liftoff::content
