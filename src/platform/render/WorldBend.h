#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

// Bends the world beyond a distance along z, so the road seems to fall away over a horizon.
// Every vertex drawn (lit, unlit, text, shadow casters) at world z beyond the pivot moves by
//   y += verticalBendSize * max(0, z - bendPivotDistance)^2 * kStrength
// so a negative size bends the far world down. With kStrength = 0.001 a size of -1 drops the
// world 1 unit at 31.6 units past the pivot and 10 units at 100 past it. The pivot is a world
// z coordinate (the run keeps it a fixed distance ahead of the rider). The first active
// WorldBend of the scene applies.
class WorldBend : public Component {
public:
    static constexpr float kStrength = 0.001f;

    WorldBend();
    ~WorldBend() override;
    static const std::vector<WorldBend*>& All();

    float bendPivotDistance() const { return pivot_; }
    void bendPivotDistance(float z) { pivot_ = z; }
    float verticalBendSize() const { return size_; }
    void verticalBendSize(float s) { size_ = s; }

    // Vertical offset at world z, and a world point after the bend.
    float OffsetAt(float z) const;
    glm::vec3 Apply(const glm::vec3& world) const { return {world.x, world.y + OffsetAt(world.z), world.z}; }

private:
    float pivot_ = 25;
    float size_ = 0;
};

}  // namespace engine
