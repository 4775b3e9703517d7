#pragma once
#include "platform/core/Component.h"

// A launch zone: the avatar's bike entering it sets the jump factor.
class StartZoneJumpFactor : public engine::Component {
public:
    float m_jumpFactor = 1;
    bool m_isRedLine = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};
