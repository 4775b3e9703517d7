#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/render/MeshBuilder.h"
#include "platform/render/ModelBuilder.h"

namespace engine {
class GameObject;
class Mesh;
}  // namespace engine

// The bright low-poly looks of the scene: shared meshes and materials, built once per process
// and reused by every clone.
namespace looks {

namespace color {
inline constexpr glm::vec4 kRoad{0.36f, 0.37f, 0.42f, 1};
inline constexpr glm::vec4 kGrass{0.45f, 0.78f, 0.32f, 1};
inline constexpr glm::vec4 kSand{0.96f, 0.84f, 0.55f, 1};
inline constexpr glm::vec4 kWhite{0.97f, 0.97f, 0.97f, 1};
inline constexpr glm::vec4 kRed{0.93f, 0.24f, 0.22f, 1};
inline constexpr glm::vec4 kOrange{1.0f, 0.58f, 0.15f, 1};
inline constexpr glm::vec4 kYellow{1.0f, 0.85f, 0.2f, 1};
inline constexpr glm::vec4 kGreen{0.25f, 0.8f, 0.4f, 1};
inline constexpr glm::vec4 kTeal{0.15f, 0.72f, 0.75f, 1};
inline constexpr glm::vec4 kBlue{0.22f, 0.5f, 0.95f, 1};
inline constexpr glm::vec4 kPurple{0.6f, 0.35f, 0.9f, 1};
inline constexpr glm::vec4 kPink{1.0f, 0.45f, 0.7f, 1};
inline constexpr glm::vec4 kSkin{1.0f, 0.8f, 0.62f, 1};
inline constexpr glm::vec4 kDark{0.16f, 0.16f, 0.2f, 1};
inline constexpr glm::vec4 kMetal{0.7f, 0.74f, 0.8f, 1};
inline constexpr glm::vec4 kWood{0.65f, 0.42f, 0.22f, 1};
inline constexpr glm::vec4 kTrunk{0.5f, 0.32f, 0.18f, 1};
inline constexpr glm::vec4 kLeaf{0.2f, 0.62f, 0.3f, 1};
inline constexpr glm::vec4 kFlame{1.0f, 0.55f, 0.1f, 1};
}  // namespace color

// The mesh built under `key` the first time, the same shared mesh afterwards.
std::shared_ptr<engine::Mesh> Cached(const std::string& key,
                                     const std::function<std::shared_ptr<engine::Mesh>()>& build);

// Draws `mesh` on `go` (vertex colours times white, lit).
void Show(engine::GameObject& go, const std::shared_ptr<engine::Mesh>& mesh);
// Draws `mesh` on `go` tinted by `tint`.
void Show(engine::GameObject& go, const std::shared_ptr<engine::Mesh>& mesh, const glm::vec4& tint);

}  // namespace looks
