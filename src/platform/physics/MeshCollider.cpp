/*
 * Builds a Bullet shape from scaled mesh vertices: a convex hull on a body or on request,
 * otherwise the exact triangles. The triangle shape reads vertex and index arrays that are kept in
 * the backend beside it.
 */
#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "platform/physics/BulletBackend.h"

namespace engine {

bool MeshCollider::BuildShape(Backend& b, const glm::vec3& scale, bool onBody) const {
    // The shape goes before the data it points into.
    b.shape.reset();
    b.meshData.reset();
    b.meshVertices.clear();
    b.meshIndices.clear();
    if (vertices_.empty()) return false;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    b.meshVertices.reserve(vertices_.size());
    for (const glm::vec3& v : vertices_) {
        const btVector3 p = bullet::ToBt(v * scale);
        b.meshVertices.push_back(p);
        lo.setMin(p);
        hi.setMax(p);
    }
    const btVector3 ext = hi - lo;
    // The volume is that of the bounding box and serves as a weight in the body's centre of mass.
    // A flat mesh of 2 by 0 by 3 counts as 0.
    b.volume = ext.x() * ext.y() * ext.z();

    if (onBody || convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which then runs once after the last point
        // rather than for each.
        for (const btVector3& p : b.meshVertices) hull->addPoint(p, false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        hull->setMargin(0.01f);
        b.shape = std::move(hull);
        // The hull holds its own copy of the points, so the scaled ones can go.
        b.meshVertices.clear();
        return true;
    }

    // Exact triangles; triangles naming a missing vertex are left out.
    const std::size_t n = b.meshVertices.size();
    for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
        if (indices_[i] >= n || indices_[i + 1] >= n || indices_[i + 2] >= n) continue;
        b.meshIndices.push_back(static_cast<int>(indices_[i]));
        b.meshIndices.push_back(static_cast<int>(indices_[i + 1]));
        b.meshIndices.push_back(static_cast<int>(indices_[i + 2]));
    }
    if (b.meshIndices.empty()) return false;
    // Bullet keeps pointers into both arrays here. They must not grow, shrink or be freed while
    // the shape lives, which is why a rebuild resets the shape first.
    b.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(b.meshIndices.size() / 3), b.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(n), &b.meshVertices[0][0], static_cast<int>(sizeof(btVector3)));
    b.shape = std::make_unique<btBvhTriangleMeshShape>(b.meshData.get(), true);
    return true;
}

bool MeshCollider::CopyShapeFrom(const Collider& prototype) {
    const auto& p = static_cast<const MeshCollider&>(prototype);
    const bool changed = vertices_ != p.vertices_ || indices_ != p.indices_ || convex_ != p.convex_;
    vertices_ = p.vertices_;
    indices_ = p.indices_;
    convex_ = p.convex_;
    return changed;
}

}  // namespace engine
