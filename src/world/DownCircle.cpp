/*
 * Places a flat marker below the pelvis each frame of a long enough flight, and otherwise scales
 * it to zero.
 */
#include "world/DownCircle.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "run/Data.h"
#include "run/PlayerController.h"

void DownCircle::Update() {
    PlayerController* player = PlayerController::Instance;
    engine::Rigidbody* pelvis = player ? player->m_ragdollPelvis.get() : nullptr;
    if (Data::s_discanceInAir > kShowFrom && pelvis) {
        const glm::vec3 p = pelvis->position();
        // By default, height 10 gives h = 0.5 and scale 0.6; from 20 up it stays at 1.
        const float h = m_maxScaleHeight > 0 ? std::clamp(p.y / m_maxScaleHeight, 0.0f, 1.0f) : 1.0f;
        const float s = m_minScale + (m_maxScale - m_minScale) * h;
        transform().localScale(glm::vec3(s, s, 0));
        transform().position(glm::vec3(0, kGroundHeight, p.z));
    } else {
        transform().localScale(glm::vec3(0));
    }
}
