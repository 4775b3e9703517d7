#pragma once
#include "fx/Effect.h"

// Switches the object on or off when its time is up.
class FxTurnActive : public Effect {
public:
    FxTurnActive(bool activate, float fxTime, bool _next = false)
        : Effect(fxTime, _next), _activate(activate) {}
    void Update() override;

private:
    bool _activate;
};
