#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace engine {
struct PointerEvent;
}

// The run's full-screen touch surface: every pointer event no widget claimed reaches
// Game.onClick (finger down = true, up = false).
class TouchSurface : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Event<const engine::PointerEvent&>::Id listener_ = 0;
};
