/*
 * Scales an object to a target, reading the starting scale on the first step so that chained
 * effects join up.
 */
#include "fx/FxScaleTo.h"

#include "platform/core/GameObject.h"

void FxScaleTo::Update() {
    engine::GameObject* go = target.get();
    if (!go) return;
    if (_first) {
        _from = go->transform().localScale();
        _first = false;
    }
    go->transform().localScale(_from + (_to - _from) * GetCoeff());
}
