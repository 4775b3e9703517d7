#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// The skate ramp created last; its confetti starts hidden.
class SkateTramplin : public engine::Component {
public:
    static inline SkateTramplin* Instance = nullptr;
    engine::Ref<engine::GameObject> m_confetti;

protected:
    void Awake() override;
    void OnDestroy() override;
};
