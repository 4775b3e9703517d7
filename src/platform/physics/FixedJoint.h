#pragma once
#include "platform/physics/Joint.h"

namespace engine {

// Holds the two bodies in the relative pose they had when the joint was created.
class FixedJoint : public Joint {};

}  // namespace engine
