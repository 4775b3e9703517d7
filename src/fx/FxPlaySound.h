#pragma once
#include <string>

#include "fx/Effect.h"

// Plays a named sound when its time is up.
class FxPlaySound : public Effect {
public:
    FxPlaySound(std::string nameSound, float fxTime, bool _next = false)
        : Effect(fxTime, _next), _nameSound(std::move(nameSound)) {}
    void Update() override;

private:
    std::string _nameSound;
};
