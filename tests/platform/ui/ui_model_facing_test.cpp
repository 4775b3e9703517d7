// A model anchored to a UI rectangle and facing the camera: it turns as the camera turns, stays
// on the rectangle, and its depth along the view is pressed by depthScale while its picture
// keeps the rectangle's size.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "UiTestKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModelAnchor.h"

using namespace engine;

namespace {

TEST(UiModelFacing, TurnsWithTheCameraKeepsItsRectangleAndPressesOnlyItsDepth) {
    Input::screenSize({540, 960});
    Scene scene;
    GameObject* camGo = scene.CreateGameObject("Camera");
    camGo->tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    cam->nearClipPlane(0.3f);
    GameObject* canvas = uitest::MakeCanvas(scene);
    canvas->GetComponent<Canvas>()->referenceResolution({540, 960});
    GameObject* slot = uitest::MakeRect(scene, canvas, "Slot", {-100, 150}, {160, 200});
    GameObject* model = scene.CreateGameObject("Model");
    auto* anchor = model->AddComponent<UiModelAnchor>();
    anchor->rect = RectTransform::Of(*slot);
    anchor->distance = 0.7f;
    anchor->size = 2;
    anchor->faceCamera = true;
    anchor->depthScale = 0.25f;
    struct Case {
        const char* name;
        glm::vec3 euler;  // of the camera, degrees
        bool ortho;
    } const cases[] = {
        {"level, perspective", {0, 0, 0}, false},
        {"looking down, perspective", {22, 0, 0}, false},
        {"turned, orthographic", {10, 140, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camGo->transform().rotation(Transform::Euler(c.euler));
        camGo->transform().position({1, 2, 3});
        cam->orthographic(c.ortho);
        ASSERT_TRUE(anchor->Place());
        const glm::quat q = model->transform().rotation();
        EXPECT_NEAR(std::abs(glm::dot(q, camGo->transform().rotation())), 1.0f, 1e-5f) << "faces the camera";
        const glm::vec3 s = model->transform().localScale();
        EXPECT_NEAR(s.z, s.x * 0.25f, 1e-5f) << "pressed along the view only";
        EXPECT_FLOAT_EQ(s.x, s.y);
        const UiRect r = RectTransform::Of(*slot)->worldRect();
        const glm::vec3 p = cam->WorldToScreenPoint(model->transform().position());
        EXPECT_NEAR(p.x, r.x + r.width / 2, 0.5f);
        EXPECT_NEAR(p.y, r.y + r.height / 2, 0.5f);
        // One model unit up reaches the rectangle's top edge; one unit of depth stays a quarter.
        const glm::vec3 top = cam->WorldToScreenPoint(model->transform().TransformPoint({0, 1, 0}));
        EXPECT_NEAR(top.y, r.y + r.height, 1.0f);
        const glm::vec3 deep = model->transform().TransformPoint({0, 0, 1}) - model->transform().position();
        EXPECT_NEAR(glm::length(deep), s.x * 0.25f, 1e-4f);
        EXPECT_GT(glm::dot(deep, camGo->transform().forward()), 0) << "its depth points away from the viewer";
    }
}

}  // namespace
