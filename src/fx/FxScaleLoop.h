#pragma once
#include "fx/Effect.h"

// An endless breathing scale: from + (to - from) * |sin(elapsed * speed)|.
class FxScaleLoop : public Effect {
public:
    FxScaleLoop(float from, float to, float speed) : Effect(-1, true), _from(from), _to(to), _speed(speed) {}
    void Update() override;

private:
    float _from, _to, _speed;
};
