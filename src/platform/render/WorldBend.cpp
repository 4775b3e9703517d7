/*
 * Keeps the list of live WorldBend objects and computes the bend's height offset, which starts at
 * the pivot with zero slope and so leaves no crease.
 */
#include "platform/render/WorldBend.h"

#include "platform/render/InstanceList.h"

namespace engine {

WorldBend::WorldBend() {
    InstanceList<WorldBend>::Add(this);
}
WorldBend::~WorldBend() {
    InstanceList<WorldBend>::Remove(this);
}
const std::vector<WorldBend*>& WorldBend::All() {
    return InstanceList<WorldBend>::items();
}

float WorldBend::OffsetAt(float z) const {
    const float d = z - pivot_;
    return d > 0 ? size_ * d * d * kStrength : 0.0f;
}

}  // namespace engine
