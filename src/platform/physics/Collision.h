#pragma once
#include <array>
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
    glm::vec3 point{0};
    glm::vec3 normal{0};  // pointing from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact event as the receiving component sees it: the fields name the other side.
// relativeVelocity is the other side's velocity minus this side's, taken just before the
// step resolved the contact (a ball falling onto the ground sees an upward value); impulse
// is the total impulse the step applied to this side. Exit events carry no contact points.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // its body, if any
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;
    glm::vec3 relativeVelocity{0};
    glm::vec3 impulse{0};
    std::array<ContactPoint, 4> contacts{};
    int contactCount = 0;
};

struct RaycastHit {
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // normalised
    glm::vec3 GetPoint(float d) const { return origin + direction * d; }
};

// A plane n·x + d = 0.
struct Plane {
    glm::vec3 normal{0, 1, 0};
    float distance = 0;
    Plane() = default;
    Plane(const glm::vec3& n, const glm::vec3& point)
        : normal(glm::normalize(n)), distance(-glm::dot(normal, point)) {}
    // Engine semantics: true with the distance along the ray when it hits in front; false with
    // enter = 0 when parallel, or with a negative enter when the plane is behind.
    bool Raycast(const Ray& ray, float& enter) const {
        const float vdot = glm::dot(ray.direction, normal);
        const float ndot = -glm::dot(ray.origin, normal) - distance;
        if (vdot > -1e-6f && vdot < 1e-6f) {
            enter = 0;
            return false;
        }
        enter = ndot / vdot;
        return enter > 0;
    }
};

}  // namespace engine
