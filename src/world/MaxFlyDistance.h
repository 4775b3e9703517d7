#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class TextMesh;
}

// The record sign, placed by the level builder at the best distance so far. Its glow goes out
// the moment the current flight passes the record.
class MaxFlyDistance : public engine::Component {
public:
    engine::Ref<engine::TextMesh> m_distance;
    engine::Ref<engine::GameObject> m_image;
    engine::Ref<engine::TextMesh> m_meshText;  // 3D text in the world
    engine::Ref<engine::GameObject> m_glow;
    float m_maxDistance = 0;  // metres: the record when the sign was created

protected:
    void Awake() override;
    void Update() override;
};
