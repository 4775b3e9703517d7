/*
 * Computes the scale from two fixed endpoints, ignoring the object's own.
 */
#include "fx/FxScale.h"

#include "platform/core/GameObject.h"

void FxScale::Update() {
    if (auto* go = target.get()) go->transform().localScale(_from + (_to - _from) * GetCoeff());
}
