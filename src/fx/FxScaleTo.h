#pragma once
#include <glm/glm.hpp>

#include "fx/Effect.h"

// Scales the object from its scale on the first step to a target scale.
class FxScaleTo : public Effect {
public:
    FxScaleTo(const glm::vec3& toScale, float fxTime, bool _next = false)
        : Effect(fxTime, _next), _to(toScale) {}
    void Update() override;

private:
    bool _first = true;
    glm::vec3 _from{1};
    glm::vec3 _to;
};
