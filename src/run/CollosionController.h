#pragma once
#include "platform/core/Component.h"

// Sits on an avatar part and passes every trigger and contact event of that part to the
// avatar's contact dispatch; a ground contact also raises dust.
class CollosionController : public engine::Component {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionExit(const engine::Collision& collision) override;
};
