#pragma once
#include "platform/core/Component.h"

// A trigger along the ramp that sets the avatar's road state.
class RoadStateTrigger : public engine::Component {
public:
    int m_roadState = 0;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
