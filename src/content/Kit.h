#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

// Small helpers the scene recipes share.
namespace kit {

// Collision layers: the avatar's body parts, its bike, and its gear (jetpack, parachute).
// The three never collide with each other; each collides with the world (layer 0).
inline constexpr int kLayerAvatar = 8;
inline constexpr int kLayerBike = 9;
inline constexpr int kLayerGear = 10;
// What the riding body slides on: it touches only the world.
inline constexpr int kLayerRideBase = 11;
// The workshop board's cells: only the board's picking cast sees them.
inline constexpr int kLayerBoard = 12;

// A new object under `parent` placed at `position` / `rotation` in the parent's space.
engine::GameObject* Node(engine::Scene& s, const std::string& name, engine::Transform* parent,
                         const glm::vec3& position = glm::vec3(0),
                         const glm::quat& rotation = glm::quat(1, 0, 0, 0));
// A new object under `parent` placed at `position` / `rotation` in world space.
engine::GameObject* NodeAt(engine::Scene& s, const std::string& name, engine::Transform* parent,
                           const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0));
// Sets the layer of `go` and of everything below it.
void SetLayer(engine::GameObject& go, int layer);
// The rotation that turns +y onto `direction`.
glm::quat AlongY(const glm::vec3& direction);

}  // namespace kit
