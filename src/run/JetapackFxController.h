#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

// The worn jetpack's flames: one while thrusting, one at ignition.
class JetapackFxController : public engine::Component {
public:
    engine::Ref<engine::GameObject> m_throttleFx;
    engine::Ref<engine::GameObject> m_ignitionFx;

    void SetThrottleFx(bool isEnable);
    void SetIgnitionFx(bool isEnable);

protected:
    void Awake() override;
};
