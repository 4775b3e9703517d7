/*
 * Translates each axis's motion setting into a pair of limits in radians, and passes every change
 * on to the live joint through Rebuild.
 */
#include "platform/physics/ConfigurableJoint.h"

#include <glm/gtc/constants.hpp>

namespace engine {

namespace {
// Equal limits lock the axis, lower > upper frees it.
void Limits(ConfigurableJointMotion m, float lowDeg, float highDeg, float& lower, float& upper) {
    switch (m) {
        case ConfigurableJointMotion::Locked:
            lower = upper = 0;
            break;
        case ConfigurableJointMotion::Limited:
            lower = glm::radians(lowDeg);
            upper = glm::radians(highDeg);
            // A reversed pair would read as free further on, so it locks instead: a y limit of -10
            // gives lower 10 and upper -10 degrees, and both become 0.
            if (lower > upper) lower = upper = 0;
            break;
        case ConfigurableJointMotion::Free:
            lower = 1;
            upper = -1;
            break;
    }
}
}  // namespace

void ConfigurableJoint::AngularLimits(glm::vec3& lower, glm::vec3& upper) const {
    Limits(ax_, lowX_, highX_, lower.x, upper.x);
    Limits(ay_, -limY_, limY_, lower.y, upper.y);
    Limits(az_, -limZ_, limZ_, lower.z, upper.z);
}

void ConfigurableJoint::Apply() {
    Rebuild();
}

}  // namespace engine
