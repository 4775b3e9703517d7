/*
 * Checks the field of view chosen for a screen's shape, the orientation-free screen measures
 * behind it and the recognition of notched phones by pixel size. The tests set the global screen
 * size in DeviceInfo and then call the static checks, or build a small scene whose camera carries
 * the scaler. A guard in each test puts the former size back, so no test leaves its screen to the
 * next.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/services/DeviceInfo.h"
#include "world/CameraScaler.h"

namespace {

// Reads the size when constructed and writes it back when destroyed, whichever way the test ends.
struct ScreenGuard {
    int w = engine::DeviceInfo::screenWidth(), h = engine::DeviceInfo::screenHeight();
    ~ScreenGuard() { engine::DeviceInfo::screenSize(w, h); }
};

// The screen size must be set before the scene is built: no frame is run, so the scaler has done
// its work by the time Build returns.
float FieldOfViewOnScreen(int width, int height) {
    engine::DeviceInfo::screenSize(width, height);
    engine::Scene scene;
    engine::Camera* cam = nullptr;
    scene.Build([&](engine::Scene& s) {
        engine::GameObject* go = s.CreateGameObject("Main Camera");
        cam = go->AddComponent<engine::Camera>();
        cam->fieldOfView(60);
        go->AddComponent<CameraScaler>();
    });
    return cam->fieldOfView();
}

// A ratio of smaller to larger side up to and including 0.55 gets 74 degrees, anything wider keeps
// 60: 550 by 1000 is widened, 551 by 1000 is not.
TEST(CameraScaler, NarrowScreensGetAWiderFieldOfView) {
    ScreenGuard guard;
    struct Case {
        int w, h;
        float fov;
    } cases[] = {
        {1080, 1920, 60},                    // 9:16, ratio 0.5625
        {1920, 1080, 60},                    // the same screen turned
        {540, 960, 60},   {1080, 2340, 74},  // 9:19.5, about 0.46
        {2340, 1080, 74}, {550, 1000, 74},   // exactly 0.55
        {551, 1000, 60},  {1280, 1024, 60},  // a desktop window
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(FieldOfViewOnScreen(c.w, c.h), c.fov) << c.w << "x" << c.h;
}

TEST(CameraScaler, ScreenValuesUseTheSmallerAndLargerSide) {
    ScreenGuard guard;
    engine::DeviceInfo::screenSize(1920, 1080);
    EXPECT_EQ(CameraScaler::ScreenWidth(), 1080);
    EXPECT_EQ(CameraScaler::ScreenHeight(), 1920);
    EXPECT_FLOAT_EQ(CameraScaler::ScreenRatio(), 0.5625f);
    engine::DeviceInfo::screenSize(0, 0);
    EXPECT_FLOAT_EQ(CameraScaler::ScreenRatio(), 1);  // no screen yet: nothing to widen
}

// Each size must satisfy its own check and no other in the table, upright and turned.
TEST(CameraScaler, NotchedPhonesAreRecognisedInEitherOrientation) {
    ScreenGuard guard;
    struct Case {
        int w, h;
        bool (*check)();
    } cases[] = {
        {1125, 2436, CameraScaler::isIPhoneX},     {828, 1792, CameraScaler::isIPhoneXR},
        {1242, 2688, CameraScaler::isIPhoneXSMax}, {1170, 2532, CameraScaler::isIPhone12},
        {1284, 2778, CameraScaler::isIPhone12Max}, {1080, 2340, CameraScaler::isIPhone12Mini},
        {1179, 2556, CameraScaler::isIPhone15},    {1290, 2796, CameraScaler::isIPhone15Max},
    };
    for (const Case& c : cases) {
        for (bool turned : {false, true}) {
            engine::DeviceInfo::screenSize(turned ? c.h : c.w, turned ? c.w : c.h);
            EXPECT_TRUE(c.check()) << c.w << "x" << c.h;
            EXPECT_TRUE(CameraScaler::isIPhoneXSeries()) << c.w << "x" << c.h;
            int others = 0;
            for (const Case& o : cases) others += o.check() ? 1 : 0;
            EXPECT_EQ(others, 1) << "only one model matches " << c.w << "x" << c.h;
        }
    }
    // Near misses: one pixel off in either side, and a square that has the right larger side but
    // the wrong smaller one.
    for (auto [w, h] : {std::pair{1080, 1920}, {1125, 2437}, {1124, 2436}, {540, 960}, {2436, 2436}}) {
        engine::DeviceInfo::screenSize(w, h);
        EXPECT_FALSE(CameraScaler::isIPhoneXSeries()) << w << "x" << h;
    }
}

}  // namespace
