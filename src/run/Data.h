#pragma once
#include <glm/glm.hpp>

#include "platform/core/Component.h"

// The shared run state every run-time component reads. Tests put it back between cases with
// testsupport::ResetGame (tests/support/Reset.h): a new field goes there too.
class Data : public engine::Component {
public:
    static inline glm::vec3 s_playerPosition{0};
    static inline float s_jumpLinePositionZ = 0;
    static inline float s_firstJumpFactor = 0;
    static inline float s_finishPosition = 0;
    static inline glm::vec3 s_velocity{0};
    static inline float s_discanceInAir = 0;
    static inline bool s_isGrounded = false;
    static inline bool s_isGameOver = false;
    static inline bool s_isButtonPressed = false;

protected:
    void Awake() override;
};
