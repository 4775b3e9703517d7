#pragma once
#include <glm/glm.hpp>

#include "fx/Effect.h"

// Moves the object from where it is on its first step to toPos (local or world position).
class FxMoveTo : public Effect {
public:
    FxMoveTo(const glm::vec3& pos, bool localPos, float fxTime, bool _next = false)
        : Effect(fxTime, _next), local(localPos), toPos(pos) {}
    void Update() override;

private:
    bool first = true;
    bool local;
    glm::vec3 toPos;
    glm::vec3 fromPos{0};
};
