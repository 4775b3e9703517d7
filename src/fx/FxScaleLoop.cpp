/*
 * Makes an object's uniform scale swing between two values for as long as the effect runs.
 */
#include "fx/FxScaleLoop.h"

#include <cmath>

#include "platform/core/GameObject.h"

void FxScaleLoop::Update() {
    if (auto* go = target.get()) {
        // abs folds the sine, so one swing out and back takes pi / _speed seconds.
        const float s = _from + (_to - _from) * std::abs(std::sin(GetLifeTime() * _speed));
        go->transform().localScale(glm::vec3(s));
    }
}
