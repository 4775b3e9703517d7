#pragma once
#include "platform/core/Component.h"

// A sensor on the avatar: entering the ground marks the avatar grounded.
class GroundTrigger : public engine::Component {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
