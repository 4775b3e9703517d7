#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/SceneSystem.h"
#include "platform/physics/Collision.h"

namespace engine {

class Scene;
class Rigidbody;
class Collider;
class Joint;

// The physics world of a scene (over Bullet): one fixed sub-step per physics step, events
// diffed after each step and delivered to the components of the colliders' objects and of
// their bodies' objects. Create it with PhysicsWorld::Of(scene) (made on first use).
class PhysicsWorld final : public SceneSystem {
public:
    static constexpr int kLayers = 32;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    static PhysicsWorld& Of(Scene& scene);

    Scene& scene() const { return scene_; }
    glm::vec3 gravity() const { return gravity_; }
    void gravity(const glm::vec3& g);

    // Layer collision matrix (all pairs collide by default).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    std::uint32_t CollisionMask(int layer) const { return masks_[layer & 31]; }

    // Queries ignore triggers. layerMask is a bit set of layers (~0u = all).
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance, std::uint32_t layerMask = ~0u) const;
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask = ~0u) const;

    // Brings every pending change (new bodies and colliders, moved objects) into the world.
    // Steps and queries do it themselves.
    void SyncTransforms();

    void FixedStep(float dt) override;

    // Counters for tests and benchmarks.
    int bodyCount() const;
    int jointCount() const;
    int touchingPairCount() const;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0, -9.81f, 0};
    std::uint32_t masks_[kLayers];
};

}  // namespace engine

#include "platform/physics/Physics.h"
