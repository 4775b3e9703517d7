#pragma once
#include "fx/Effect.h"

// Turns the object's local Z angle (degrees), keeping X and Y.
class FxRotateZ : public Effect {
public:
    FxRotateZ(float from, float to, float fxTime, bool _next = false)
        : Effect(fxTime, _next), _from(from), _to(to) {}
    void Update() override;

private:
    float _from, _to;
};
