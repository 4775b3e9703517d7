#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

// The bones of a bike skeleton, in this order: the frame, the rear wheel, the pedals, the
// handlebar and the front wheel.
struct BikeBones {
    engine::Ref<engine::GameObject> Body, Koleso2, Pedali, Steering, Koleso1;
};
