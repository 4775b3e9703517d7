/*
 * Checks the camera's projection maths and the choice of the main camera by numbers alone, on a
 * 400 by 800 screen. The fixture sets that size through Input, which outlives a test, so it is
 * reset after each one. Expected pixels follow from the size: the view centre is (200, 400), with
 * y counted upwards from the bottom.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

using namespace engine;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Input::screenSize({400, 800}); }
    void TearDown() override { Input::Reset(); }
    Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& euler = glm::vec3(0)) {
        auto* go = scene.CreateGameObject("Cam");
        go->transform().position(pos);
        go->transform().eulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    Scene scene;
};

TEST_F(CameraTest, WorldAndScreenPointsRoundTripWithXRightYUp) {
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({1, 2, -10}, {10, 20, 0});
        cam->orthographic(ortho);
        const glm::vec3 fwd = cam->transform().forward(), right = cam->transform().right(),
                        up = cam->transform().up();
        // A point 12 units straight ahead must land on the screen centre with z = 12, so screen z
        // is a distance in world units, not a normalised depth.
        const glm::vec3 ahead = cam->transform().position() + fwd * 12.0f;
        const glm::vec3 centre = cam->WorldToScreenPoint(ahead);
        EXPECT_NEAR(centre.x, 200, 1e-2f);
        EXPECT_NEAR(centre.y, 400, 1e-2f);
        EXPECT_NEAR(centre.z, 12, 1e-4f);
        EXPECT_GT(cam->WorldToScreenPoint(ahead + right).x, 201) << "camera's right must be screen right";
        EXPECT_GT(cam->WorldToScreenPoint(ahead + up).y, 401) << "camera's up must be screen up";
        for (const glm::vec3 s : {glm::vec3(10, 700, 3), glm::vec3(390, 5, 40), glm::vec3(200, 400, 0.5f)}) {
            const glm::vec3 w = cam->ScreenToWorldPoint(s);
            const glm::vec3 back = cam->WorldToScreenPoint(w);
            EXPECT_NEAR(back.x, s.x, 1e-2f);
            EXPECT_NEAR(back.y, s.y, 1e-2f);
            EXPECT_NEAR(back.z, s.z, 1e-3f);
        }
        // Each projection gets a camera of its own, so this one leaves the scene before the next
        // is made.
        scene.DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(CameraTest, ScreenPointToRayPassesThroughThePointInBothProjections) {
    Camera* cam = MakeCamera({0, 5, 0}, {30, 0, 0});
    const glm::vec2 p(100, 650);
    for (bool ortho : {false, true}) {
        cam->orthographic(ortho);
        const Ray r = cam->ScreenPointToRay(p);
        EXPECT_NEAR(glm::length(r.direction), 1, 1e-5f);
        const glm::vec3 far = r.GetPoint(25);
        const glm::vec3 s = cam->WorldToScreenPoint(far);
        EXPECT_NEAR(s.x, p.x, 0.05f);
        EXPECT_NEAR(s.y, p.y, 0.05f);
        if (ortho) {
            // Orthographic rays run parallel to the view direction; perspective rays fan out, so
            // this holds in one projection only.
            EXPECT_NEAR(glm::dot(r.direction, cam->transform().forward()), 1, 1e-5f);
        }
    }
    // Orthographic size is half the view height in world units.
    cam->orthographic(true);
    cam->orthographicSize(4);
    // Viewport y from 0 to 1 spans the full height: size 4 gives 8 units.
    const glm::vec3 top = cam->ViewportToWorldPoint({0.5f, 1, 10}),
                    bottom = cam->ViewportToWorldPoint({0.5f, 0, 10});
    EXPECT_NEAR(glm::length(top - bottom), 8, 1e-4f);
}

TEST_F(CameraTest, ViewportRectScalesPixelSizeAndOffsetsScreenPoints) {
    Camera* cam = MakeCamera({0, 0, 0});
    cam->rect({0.5f, 0, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(cam->pixelWidth(), 200);
    EXPECT_FLOAT_EQ(cam->pixelHeight(), 400);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    // A point on the view axis lands mid-viewport, not mid-screen: x = 200 + 200 / 2 = 300, y = 0
    // + 400 / 2 = 200.
    const glm::vec3 c = cam->WorldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(c.x, 300, 1e-2f);
    EXPECT_NEAR(c.y, 200, 1e-2f);
}

TEST_F(CameraTest, MainPrefersTaggedActiveCameraThenLowestDepth) {
    Camera* a = MakeCamera({0, 0, 0});
    a->depth(5);
    Camera* b = MakeCamera({0, 0, 0});
    b->depth(-1);
    // With no tag set, depth decides: -1 wins over 5.
    EXPECT_EQ(Camera::main(), b);
    a->gameObject().tag("MainCamera");
    EXPECT_EQ(Camera::main(), a);
    // An inactive object loses its claim despite the tag.
    a->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), b);
    b->enabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}
