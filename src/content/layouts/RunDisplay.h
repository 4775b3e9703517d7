#pragma once

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine
class GameUI;

// The run display: the overlay under `canvas` (distance, fuel bar, jump labels, tutorial
// fingers, diamond panel) with its GameUI window, returned for the UI hub's m_gameUI, and the
// ground circle under the flying avatar (a world object of its own, see BuildGroundCircle).
// The diamond panel carries a FollowPosUI without a target: give it one (e.g. the main menu's
// diamond counter) to pin the panel onto that element once the layout has settled.
GameUI* BuildRunDisplay(engine::Scene& scene, engine::Transform* canvas);

// The world markers of the run display, as template recipes for the level builder:
// the sign travelling with the current flight, and the record sign (its labels read the
// record at the moment the sign is built).
engine::GameObject* BuildCurrentFlySign(engine::Scene& scene);
engine::GameObject* BuildMaxFlySign(engine::Scene& scene);
// The circle on the ground under the flying avatar; lives as long as the scene.
// BuildRunDisplay makes one.
engine::GameObject* BuildGroundCircle(engine::Scene& scene, engine::Transform* parent = nullptr);
