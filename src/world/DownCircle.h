#pragma once
#include "platform/core/Component.h"

// A circle on the ground under the flying avatar that grows with its height.
class DownCircle : public engine::Component {
public:
    float m_minScale = 0.2f;
    float m_maxScale = 1;
    float m_maxScaleHeight = 20;  // metres

    static constexpr float kShowFrom = 10;
    static constexpr float kGroundHeight = 0.05f;

protected:
    void Update() override;
};
