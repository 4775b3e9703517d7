#pragma once
#include "platform/core/Component.h"

// Keeps the portrait layout whole on any screen: a screen narrower than the 9:16 reference
// scales the canvas by its width (taller screens get more room between the top and bottom bars),
// a wider one (a tablet, a landscape desktop window) by its height, so the 1080-unit column of
// the menu always fits and the world shows on both sides.
class ScreenFit : public engine::Component {
public:
    // 0 (match width) or 1 (match height) for a screen of that size.
    static float MatchFor(float width, float height);

protected:
    void Awake() override { Apply(); }
    void Update() override { Apply(); }

private:
    void Apply();
};
