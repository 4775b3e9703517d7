#pragma once
#include <glm/glm.hpp>

#include "fx/Effect.h"

// Scales the object's local scale from one value to another.
class FxScale : public Effect {
public:
    FxScale(float fromScale, float toScale, float fxTime, bool _next = false)
        : Effect(fxTime, _next), _from(fromScale), _to(toScale) {}
    FxScale(const glm::vec3& fromScale, const glm::vec3& toScale, float fxTime, bool _next = false)
        : Effect(fxTime, _next), _from(fromScale), _to(toScale) {}
    void Update() override;

private:
    glm::vec3 _from, _to;
};
