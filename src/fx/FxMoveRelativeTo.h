#pragma once
#include <glm/glm.hpp>

#include "fx/Effect.h"
#include "platform/core/Ref.h"

namespace engine {
class Transform;
class GameObject;
}  // namespace engine

// Moves the object to a point fixed in a reference object's frame, so the destination follows
// the reference while it moves.
class FxMoveRelativeTo : public Effect {
public:
    FxMoveRelativeTo(const glm::vec3& pos, engine::Transform* relativeTo, float fxTime, bool _next = false);
    void onStart() override;
    void Update() override;

private:
    glm::vec3 toPos{0};
    glm::vec3 fromPos{0};
    engine::Ref<engine::GameObject> transform;  // the target's object, cached at start
    engine::Ref<engine::GameObject> _relativeTo;
};
