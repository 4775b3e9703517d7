#pragma once
#include <cstdint>

#include "platform/physics/Joint.h"

namespace engine {

enum class ConfigurableJointMotion : std::int32_t { Locked = 0, Limited = 1, Free = 2 };

// Linear motion is locked; angular motion per axis is locked, limited (degrees) or free, and
// can be switched at run time. Limits are angles of this body's frame relative to the
// connected one: x in [lowAngularXLimit, highAngularXLimit], y and z within ± their limit.
class ConfigurableJoint : public Joint {
public:
    ConfigurableJointMotion angularXMotion() const { return ax_; }
    void angularXMotion(ConfigurableJointMotion m) {
        ax_ = m;
        Apply();
    }
    ConfigurableJointMotion angularYMotion() const { return ay_; }
    void angularYMotion(ConfigurableJointMotion m) {
        ay_ = m;
        Apply();
    }
    ConfigurableJointMotion angularZMotion() const { return az_; }
    void angularZMotion(ConfigurableJointMotion m) {
        az_ = m;
        Apply();
    }
    float lowAngularXLimit() const { return lowX_; }
    void lowAngularXLimit(float deg) {
        lowX_ = deg;
        Apply();
    }
    float highAngularXLimit() const { return highX_; }
    void highAngularXLimit(float deg) {
        highX_ = deg;
        Apply();
    }
    float angularYLimit() const { return limY_; }
    void angularYLimit(float deg) {
        limY_ = deg;
        Apply();
    }
    float angularZLimit() const { return limZ_; }
    void angularZLimit(float deg) {
        limZ_ = deg;
        Apply();
    }

    void AngularLimits(glm::vec3& lower, glm::vec3& upper) const override;

private:
    void Apply();  // pushes the motions and limits into the live joint
    ConfigurableJointMotion ax_ = ConfigurableJointMotion::Free, ay_ = ConfigurableJointMotion::Free,
                            az_ = ConfigurableJointMotion::Free;
    float lowX_ = -45, highX_ = 45, limY_ = 45, limZ_ = 45;
};

}  // namespace engine
