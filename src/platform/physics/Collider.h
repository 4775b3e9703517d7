#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

// Base of the collider shapes. A collider joins the nearest Rigidbody on its object or an
// ancestor (as a part of that body's compound shape), or is static when there is none.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool t);
    Rigidbody* attachedRigidbody() const;
    float friction() const { return friction_; }
    void friction(float f);
    float bounciness() const { return bounciness_; }
    void bounciness(float b);

    // World-space bounds (centre and half extents), from the backend once in the world.
    glm::vec3 boundsCenter() const;
    glm::vec3 boundsExtents() const;

    struct Backend;
    Backend* backend() const { return backend_.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The shape changed (size, radius...): rebuild it in the world.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    std::unique_ptr<Backend> backend_;
    PhysicsWorld* world_ = nullptr;
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0;
};

class BoxCollider : public Collider {
public:
    glm::vec3 center() const { return center_; }
    void center(const glm::vec3& c) { center_ = c; ShapeChanged(); }
    glm::vec3 size() const { return size_; }
    void size(const glm::vec3& s) { size_ = s; ShapeChanged(); }

private:
    glm::vec3 center_{0}, size_{1};
};

class SphereCollider : public Collider {
public:
    glm::vec3 center() const { return center_; }
    void center(const glm::vec3& c) { center_ = c; ShapeChanged(); }
    float radius() const { return radius_; }
    void radius(float r) { radius_ = r; ShapeChanged(); }

private:
    glm::vec3 center_{0};
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    glm::vec3 center() const { return center_; }
    void center(const glm::vec3& c) { center_ = c; ShapeChanged(); }
    float radius() const { return radius_; }
    void radius(float r) { radius_ = r; ShapeChanged(); }
    float height() const { return height_; }  // total, caps included
    void height(float h) { height_ = h; ShapeChanged(); }
    int direction() const { return direction_; }  // 0 = x, 1 = y, 2 = z
    void direction(int d) { direction_ = d; ShapeChanged(); }

private:
    glm::vec3 center_{0};
    float radius_ = 0.5f, height_ = 2;
    int direction_ = 1;
};

// A triangle mesh: static (exact triangles) without a dynamic body, a convex hull on one.
class MeshCollider : public Collider {
public:
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<unsigned> indices) {
        vertices_ = std::move(vertices);
        indices_ = std::move(indices);
        ShapeChanged();
    }
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<unsigned>& indices() const { return indices_; }
    bool convex() const { return convex_; }
    void convex(bool c) { convex_ = c; ShapeChanged(); }

private:
    std::vector<glm::vec3> vertices_;
    std::vector<unsigned> indices_;
    bool convex_ = false;
};

}  // namespace engine
