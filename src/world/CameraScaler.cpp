/*
 * Sets a different field of view on narrow screens, once, when the component wakes. Width and
 * height here mean the smaller and the larger side, so portrait and landscape give the same
 * answers. The model tests compare exact pixel sizes and play no part in the field of view.
 */
#include "world/CameraScaler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/services/DeviceInfo.h"

namespace {
bool ScreenIs(int smaller, int larger) {
    // Both sides must match to the pixel; 2436 by 1125 passes like 1125 by 2436 because the sides
    // are sorted first.
    return CameraScaler::ScreenWidth() == smaller && CameraScaler::ScreenHeight() == larger;
}
}  // namespace

int CameraScaler::ScreenWidth() {
    return std::min(engine::DeviceInfo::screenWidth(), engine::DeviceInfo::screenHeight());
}

int CameraScaler::ScreenHeight() {
    return std::max(engine::DeviceInfo::screenWidth(), engine::DeviceInfo::screenHeight());
}

float CameraScaler::ScreenRatio() {
    const int larger = ScreenHeight();
    // A screen of no size yet counts as square: nothing to widen.
    if (larger <= 0) return 1;
    return static_cast<float>(ScreenWidth()) / static_cast<float>(larger);
}

bool CameraScaler::isIPhoneX() {
    return ScreenIs(1125, 2436);
}
bool CameraScaler::isIPhoneXR() {
    return ScreenIs(828, 1792);
}
bool CameraScaler::isIPhoneXSMax() {
    return ScreenIs(1242, 2688);
}
bool CameraScaler::isIPhone12() {
    return ScreenIs(1170, 2532);
}
bool CameraScaler::isIPhone12Max() {
    return ScreenIs(1284, 2778);
}
bool CameraScaler::isIPhone12Mini() {
    // Size is the only evidence, so any other device with this resolution matches too.
    return ScreenIs(1080, 2340);
}
bool CameraScaler::isIPhone15() {
    return ScreenIs(1179, 2556);
}
bool CameraScaler::isIPhone15Max() {
    return ScreenIs(1290, 2796);
}

bool CameraScaler::isIPhoneXSeries() {
    return isIPhoneX() || isIPhoneXR() || isIPhoneXSMax() || isIPhone12() || isIPhone12Max() ||
           isIPhone12Mini() || isIPhone15() || isIPhone15Max();
}

void CameraScaler::Awake() {
    // A ratio equal to the limit still counts as narrow. For scale, 1125 by 2436 gives about 0.46.
    if (ScreenRatio() > kNarrowRatio) return;
    if (auto* cam = GetComponent<engine::Camera>()) cam->fieldOfView(kNarrowFieldOfView);
}
