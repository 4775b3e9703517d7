#pragma once
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Text;
}

// Development overlay: live run values on screen, refreshed every 0.25 s, and buttons that
// rebuild the level or flush the preferences store.
class CanvasController : public engine::Component {
public:
    engine::Ref<engine::Text> _velocityText;
    engine::Ref<engine::Text> _discanceInAirText;
    engine::Ref<engine::Text> _jumpFactorText;
    engine::Ref<engine::Text> _isGrounded;
    engine::Ref<engine::Text> _jumpText;
    engine::Ref<engine::Text> _forwardText;

    void Restart();
    void JumpPlus();
    void JumpMinus();
    void ForwardPlus();
    void ForwardMinus();

    // "(1.00, -2.50, 0.00)": a vector with two decimals per component.
    static std::string VectorF2(const glm::vec3& v);
    static std::string F2(float v);

protected:
    void Start() override;

private:
    void UpdateLabels();
};
