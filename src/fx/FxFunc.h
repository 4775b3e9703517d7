#pragma once
#include <functional>

#include "fx/Effect.h"

// Calls a function once when its time is up.
class FxFunc : public Effect {
public:
    FxFunc(std::function<void()> func, float time, bool next = false)
        : Effect(time, next), _func(std::move(func)) {}
    void Update() override;

private:
    std::function<void()> _func;
};
