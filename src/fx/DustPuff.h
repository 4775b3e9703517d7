#pragma once
#include "platform/core/Component.h"

// A puff of dust where something hits the ground: grows quickly from a speck, then shrinks
// away, each with the effects' quarter-sine ease on the game clock. Plain fields only, so a
// clone of the puff is reused as it stands (no effect objects to make per puff).
class DustPuff : public engine::Component {
public:
    float m_startScale = 0.2f;
    float m_fullScale = 1.0f;
    float m_growTime = 0.25f;
    float m_shrinkTime = 1.6f;

protected:
    void Start() override;
    void Update() override;

private:
    float Scale(float age) const;
    float born_ = 0;
};
