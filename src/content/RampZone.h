#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// The ramp zone: the ramp, the launch zones (early, perfect, late), the ready zone and the
// road triggers. Its origin is where the level builder places it; the lip is at +2 in z.
engine::GameObject* BuildJumpZone(engine::Scene& scene);
// The obstacle at the ramp lip: riding into it still on the bike ends the run.
engine::GameObject* BuildObstacle(engine::Scene& scene);

}  // namespace content
