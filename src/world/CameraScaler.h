#pragma once
#include "platform/core/Component.h"

// Adapts the camera to the screen: narrow screens get a wider vertical field of view, and the
// UI asks here which phones need room for a notched screen. The screen values are static and
// read the device's current screen size in pixels.
class CameraScaler : public engine::Component {
public:
    static constexpr float kNarrowRatio = 0.55f;
    static constexpr float kNarrowFieldOfView = 74;

    static int ScreenWidth();    // the smaller of the screen's width and height, pixels
    static int ScreenHeight();   // the larger of the two
    static float ScreenRatio();  // smaller / larger

    static bool isIPhoneX();
    static bool isIPhoneXR();
    static bool isIPhoneXSMax();
    static bool isIPhone12();
    static bool isIPhone12Max();
    static bool isIPhone12Mini();
    static bool isIPhone15();
    static bool isIPhone15Max();
    static bool isIPhoneXSeries();

protected:
    void Awake() override;
};
