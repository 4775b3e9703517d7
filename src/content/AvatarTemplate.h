#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

// The avatar: riding body, bike with a front wheel, a rider whose ragdoll is a pelvis and ten
// limb bodies, a jetpack on fixed joints, a hidden parachute rig, effects, contact reporters
// and the two animators. Built at the origin, standing on the road (y = 0).
engine::GameObject* BuildAvatar(engine::Scene& scene);

}  // namespace content
