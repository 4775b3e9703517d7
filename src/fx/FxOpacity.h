#pragma once
#include "fx/Effect.h"

// Fades the object's UI graphic (image or text), or else its canvas group.
class FxOpacity : public Effect {
public:
    FxOpacity(float a, float b, float fxTime, bool _next = false)
        : Effect(fxTime, _next), alphaFrom(a), alphaTo(b) {}
    void onStart() override;
    void Update() override;

private:
    void SetAlpha(float a);
    float alphaFrom, alphaTo;
};
