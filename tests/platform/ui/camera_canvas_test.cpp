// A canvas drawn through the camera stands at its plane distance: 3D objects nearer than the
// plane cover it, farther ones are covered by it; a model anchored to a UI rectangle fills that
// rectangle in front of the panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestKit.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/UiModelAnchor.h"
#include "support/OffscreenGl.h"

using namespace engine;

namespace {

// The screen has the size that CameraScene gives the canvas as its reference resolution, so one
// canvas unit is one pixel here and the tests can add canvas offsets straight to pixel positions.
constexpr int kW = 540, kH = 960;

// An active camera and an empty canvas for one test. The two pointers refer to objects of scene,
// so they are good only while this struct lives.
struct CameraScene {
    Scene scene;
    Camera* cam = nullptr;
    GameObject* canvas = nullptr;
    CameraScene() {
        Input::screenSize({kW, kH});
        GameObject* go = scene.CreateGameObject("Camera");
        go->tag("MainCamera");
        cam = go->AddComponent<Camera>();
        cam->clearFlags(CameraClearFlags::SolidColor);
        cam->backgroundColor({0, 0, 1, 1});
        cam->nearClipPlane(0.3f);
        cam->farClipPlane(100);
        canvas = uitest::MakeCanvas(scene);
        canvas->GetComponent<Canvas>()->referenceResolution({540, 960});
    }
    GameObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size, glm::vec4 color) {
        GameObject* go = scene.CreateGameObject(name);
        go->transform().position(at);
        go->AddComponent<MeshRenderer>(MeshBuilder::Box(size), Material::Create(ShaderKind::Unlit, color));
        return go;
    }
};

// The clip planes pin the ends of the depth range: distance 0.3 gives 0 and distance 100 gives 1.
// Distance 1 is checked only for lying strictly between them, because its exact depth depends on
// the projection.
TEST(CameraCanvasDepth, PlaneDepthFollowsTheDistanceWithinTheClipPlanes) {
    CameraScene s;
    Canvas* c = s.canvas->GetComponent<Canvas>();
    float near = 0, mid = 0, far = 0, beyond = 0;
    c->planeDistance(0.3f);
    ASSERT_TRUE(c->PlaneDepth(near));
    c->planeDistance(1);
    ASSERT_TRUE(c->PlaneDepth(mid));
    c->planeDistance(100);
    ASSERT_TRUE(c->PlaneDepth(far));
    c->planeDistance(5000);
    ASSERT_TRUE(c->PlaneDepth(beyond));
    EXPECT_NEAR(near, 0, 1e-5f);
    EXPECT_NEAR(far, 1, 1e-5f);
    EXPECT_GT(mid, near);
    EXPECT_LT(mid, far);
    EXPECT_FLOAT_EQ(beyond, far) << "clamped to the far plane";
    // This has to come last: with the camera's object inactive PlaneDepth returns false, so there
    // would be no depth left to compare.
    s.cam->gameObject().SetActive(false);
    EXPECT_FALSE(c->PlaneDepth(mid)) << "no camera";
}

TEST(UiModelAnchorPlace, TheModelFillsItsRectangleAtItsDistance) {
    CameraScene s;
    GameObject* slot = uitest::MakeRect(s.scene, s.canvas, "Slot", {100, -200}, {120, 240});
    GameObject* model = s.scene.CreateGameObject("Model");
    auto* anchor = model->AddComponent<UiModelAnchor>();
    EXPECT_FALSE(anchor->Place()) << "no rectangle yet";
    anchor->rect = RectTransform::Of(*slot);
    anchor->distance = 0.8f;
    anchor->size = 2;  // the model is 2 units tall
    // The same anchor is placed twice, so the second pass also shows that Place works out position
    // and scale afresh from the current projection.
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        s.cam->orthographic(ortho);
        ASSERT_TRUE(anchor->Place());
        const UiRect r = RectTransform::Of(*slot)->worldRect();
        const glm::vec3 p = s.cam->WorldToScreenPoint(model->transform().position());
        // Both sides count pixels from the bottom left. The slot's centre is at (270 + 100, 480 -
        // 200) = (370, 280), and its top edge, checked below, at 280 + 120 = 400.
        EXPECT_NEAR(p.x, r.x + r.width / 2, 0.5f);
        EXPECT_NEAR(p.y, r.y + r.height / 2, 0.5f);
        EXPECT_NEAR(p.z, 0.8f, 1e-4f);
        // Its top and bottom (1 unit up and down, scaled) reach the rectangle's edges.
        const float half = model->transform().localScale().y * 1.0f;
        const glm::vec3 top =
            s.cam->WorldToScreenPoint(model->transform().position() + s.cam->transform().up() * half);
        EXPECT_NEAR(top.y, r.y + r.height, 1.0f);
    }
}

class CameraCanvasRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl_ = std::make_unique<testsupport::OffscreenGl>(64, 64, false);
        skip_ = gl_->error();
        if (!skip_.empty()) return;
        Renderer::resolveDepth(true);
    }
    static void TearDownTestSuite() { gl_.reset(); }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
    }
    // The 3D scene goes first because the canvas is then tested against the depth it leaves in the
    // target. Failures are reported with EXPECT, since ASSERT cannot be used in a function that
    // returns a value; the caller gets an empty bitmap and has to check for it.
    static Bitmap Draw(Scene& scene) {
        std::string err;
        auto target = RenderTarget::Create(kW, kH, err);
        EXPECT_TRUE(target) << err;
        Bitmap img;
        if (!target) return img;
        target->Bind();
        Renderer::Render(scene, kW, kH);
        CanvasRenderer::RenderAll(scene, kW, kH);
        EXPECT_TRUE(Screenshot::Capture(kW, kH, img));
        RenderTarget::BindDefault();
        return img;
    }
    static inline std::unique_ptr<testsupport::OffscreenGl> gl_;
    static inline std::string skip_;
};

// Straight-line distance over red, green and blue, with alpha ignored. The pure colours told apart
// here lie at least 1 from each other, far more than the tolerance.
bool Near(glm::vec4 a, glm::vec3 b) {
    return glm::distance(glm::vec3(a), b) < 0.08f;
}

TEST_F(CameraCanvasRender, NearerObjectsAndAnchoredModelsShowOverThePanelFartherOnesBehindIt) {
    CameraScene s;
    Canvas* c = s.canvas->GetComponent<Canvas>();
    c->renderMode(RenderMode::ScreenSpaceCamera);
    c->planeDistance(1);
    // A white panel over the lower half of the screen.
    uitest::MakeImage(s.scene, s.canvas, "Panel", {0, -240}, {540, 480}, {1, 1, 1, 1});
    // A far red wall behind everything, a near green box in front of the panel's left part.
    s.Box("Wall", {0, 0, 20}, {40, 40, 0.1f}, {1, 0, 0, 1});
    s.Box("Near", {-0.15f, -0.3f, 0.7f}, {0.1f, 0.1f, 0.1f}, {0, 1, 0, 1});
    // A yellow model anchored in a rectangle on the right of the panel.
    GameObject* slot = uitest::MakeRect(s.scene, s.canvas, "Slot", {150, -300}, {120, 120});
    GameObject* model = s.Box("Model", {0, 0, 0}, {1, 1, 0.01f}, {1, 1, 0, 1});  // a flat card
    auto* anchor = model->AddComponent<UiModelAnchor>();
    anchor->rect = RectTransform::Of(*slot);
    anchor->distance = 0.6f;
    anchor->size = 1;
    // Nothing in this test calls Place, so it is this frame that moves the card from the origin to
    // its slot. Drawing before it would leave the card unplaced.
    s.scene.Frame(1.0f / 60);

    const Bitmap img = Draw(s.scene);
    ASSERT_FALSE(img.empty());
    // WorldToScreenPoint counts y from the bottom while bitmap rows count from the top, hence the
    // flip; y = 0 becomes row 959.
    auto window = [&](glm::vec3 world) {
        const glm::vec3 p = s.cam->WorldToScreenPoint(world);
        return glm::ivec2(int(p.x), kH - 1 - int(p.y));
    };
    const glm::ivec2 nearAt = window({-0.15f, -0.3f, 0.7f});
    EXPECT_TRUE(Near(img.At(nearAt.x, nearAt.y), {0, 1, 0})) << "the near box covers the panel";
    EXPECT_TRUE(Near(img.At(kW / 2 + 80, kH - 60), {1, 1, 1})) << "the panel covers the far wall";
    EXPECT_TRUE(Near(img.At(kW / 2, 100), {1, 0, 0})) << "the wall shows above the panel";
    // The slot's centre (150, -300) is at pixel (420, 780). Its half side is 60, so an offset of
    // 55 is still inside the card and 75 is 15 pixels past its edge, on the white panel.
    const glm::ivec2 slotAt(kW / 2 + 150, kH / 2 + 300);
    EXPECT_TRUE(Near(img.At(slotAt.x, slotAt.y), {1, 1, 0})) << "the model in its rectangle";
    EXPECT_TRUE(Near(img.At(slotAt.x + 55, slotAt.y - 55), {1, 1, 0})) << "filling it";
    EXPECT_TRUE(Near(img.At(slotAt.x + 75, slotAt.y), {1, 1, 1})) << "and not beyond it";
}

}  // namespace
