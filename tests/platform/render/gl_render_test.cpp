#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/WorldBend.h"
#include "support/OffscreenGl.h"

using namespace engine;

namespace {
constexpr int kW = 120, kH = 200;

bool Near(const glm::vec4& a, const glm::vec4& b, float tol = 0.04f) {
    return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(tol)));
}

// Pixels close to a colour: count and their centroid (x, y from the top).
struct Blob {
    int count = 0;
    glm::vec2 centroid{0};
};
Blob Find(const Bitmap& img, const std::function<bool(const glm::vec4&)>& match) {
    Blob b;
    glm::dvec2 sum(0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (match(img.At(x, y))) {
                ++b.count;
                sum += glm::dvec2(x, y);
            }
    if (b.count) b.centroid = glm::vec2(sum / static_cast<double>(b.count));
    return b;
}
bool Reddish(const glm::vec4& c) {
    return c.r > 0.3f && c.g < 0.15f && c.b < 0.15f;
}
}  // namespace

// Renders small offscreen scenes through a hidden window's OpenGL context (Xvfb in CI, SDL's
// offscreen driver elsewhere) and checks the pixels.
class GlRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl_ = new testsupport::OffscreenGl(kW, kH);
        skip_ = gl_->error();
    }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        QualitySettings::Reset();
        QualitySettings::antiAliasing = 0;
        RenderSettings::Reset();
        Input::screenSize({kW, kH});
    }
    void TearDown() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }

    Bitmap Draw() {
        gl_->target()->Bind();
        Renderer::Render(scene, kW, kH);
        Bitmap img;
        EXPECT_TRUE(Screenshot::Capture(kW, kH, img));
        return img;
    }
    Camera* MakeCamera(const glm::vec3& pos = glm::vec3(0), const glm::vec3& euler = glm::vec3(0)) {
        auto* go = scene.CreateGameObject("Camera");
        go->transform().position(pos);
        go->transform().eulerAngles(euler);
        auto* c = go->AddComponent<Camera>();
        c->clearFlags(CameraClearFlags::SolidColor);
        c->backgroundColor({0, 0, 0, 1});
        return c;
    }
    MeshRenderer* Add(std::shared_ptr<Mesh> mesh, const glm::vec3& pos, const glm::vec4& color,
                      ShaderKind kind = ShaderKind::Unlit) {
        auto* go = scene.CreateGameObject("Thing");
        go->transform().position(pos);
        return go->AddComponent<MeshRenderer>(std::move(mesh), Material::Create(kind, color));
    }
    Light* AddSun(const glm::vec3& euler) {
        auto* go = scene.CreateGameObject("Sun");
        go->transform().eulerAngles(euler);
        auto* l = go->AddComponent<Light>();
        l->color({1, 1, 1, 1});
        return l;
    }

    static inline testsupport::OffscreenGl* gl_ = nullptr;
    static inline std::string skip_;
    Scene scene;
};

TEST_F(GlRenderTest, GradientBackgroundRunsFromColor0AtTheTopToColor1AtTheBottom) {
    Camera* cam = MakeCamera();
    cam->clearFlags(CameraClearFlags::Skybox);
    auto bg = Material::Gradient({1, 0.5f, 0, 1}, {0, 0.2f, 1, 1});
    cam->backgroundMaterial(bg);
    Bitmap img = Draw();
    EXPECT_TRUE(Near(img.Mean(0, 0, kW, 3), {1, 0.5f, 0, 1})) << glm::to_string(img.Mean(0, 0, kW, 3));
    EXPECT_TRUE(Near(img.Mean(0, kH - 3, kW, 3), {0, 0.2f, 1, 1}));
    EXPECT_TRUE(Near(img.Mean(0, kH / 2 - 1, kW, 2), {0.5f, 0.35f, 0.5f, 1}));
    // The colours are read every frame.
    bg->SetColor("_Color0", {0, 1, 0, 1});
    img = Draw();
    EXPECT_TRUE(Near(img.Mean(0, 0, kW, 3), {0, 1, 0, 1}));
}

TEST_F(GlRenderTest, BoxAheadIsRedInTheCentreAndPlusXIsOnTheRight) {
    MakeCamera();
    AddSun({50, 30, 0});
    auto* box = Add(MeshBuilder::Box({1, 1, 1}), {0, 0, 5}, {1, 0, 0, 1}, ShaderKind::Lit);
    Bitmap img = Draw();
    EXPECT_TRUE(Reddish(img.Mean(kW / 2 - 3, kH / 2 - 3, 6, 6)))
        << glm::to_string(img.Mean(kW / 2 - 3, kH / 2 - 3, 6, 6));
    EXPECT_EQ(img.At(2, 2), glm::vec4(0, 0, 0, 1));

    box->transform().position({1.5f, 0, 5});
    const Blob right = Find(img = Draw(), Reddish);
    ASSERT_GT(right.count, 50);
    EXPECT_GT(right.centroid.x, kW * 0.6f);
    box->transform().position({0, 1.5f, 5});
    const Blob up = Find(img = Draw(), Reddish);
    EXPECT_LT(up.centroid.y, kH * 0.4f);  // +y is up: towards the top rows
}

TEST_F(GlRenderTest, FrontFacesAreDrawnAndBackFacesCulled) {
    MakeCamera();
    auto* quad = Add(MeshBuilder::Quad(2, 2), {0, 0, 5}, {1, 0, 0, 1});
    EXPECT_GT(Find(Draw(), Reddish).count, 100);
    quad->transform().eulerAngles({0, 180, 0});  // now facing away from the camera
    EXPECT_EQ(Find(Draw(), Reddish).count, 0);
}

TEST_F(GlRenderTest, MirroredObjectsStayVisibleAndLitLikeTheirOriginals) {
    MakeCamera();
    AddSun({30, -40, 0})->shadows(LightShadows::None);  // from behind the camera, up and to the right
    auto box = MeshBuilder::Box({1, 1, 1});
    Add(box, {-1, 0, 6}, {1, 0, 0, 1}, ShaderKind::Lit);  // the unmirrored twin
    auto* mirrored = Add(box, {1, 0, 6}, {1, 0, 0, 1}, ShaderKind::Lit);
    mirrored->transform().localScale({-1, 1, 1});
    const Bitmap img = Draw();
    const Blob left = Find(img, [](const glm::vec4& c) { return c.r > 0.2f; });
    ASSERT_GT(left.count, 100);
    // Both boxes drawn, with the same shading at mirrored-in-place spots.
    const glm::vec3 a = Camera::main()->WorldToScreenPoint({-1, 0, 5.5f});
    const glm::vec3 b = Camera::main()->WorldToScreenPoint({1, 0, 5.5f});
    const glm::vec4 ca = img.Mean(static_cast<int>(a.x) - 1, kH - static_cast<int>(a.y) - 1, 3, 3);
    const glm::vec4 cb = img.Mean(static_cast<int>(b.x) - 1, kH - static_cast<int>(b.y) - 1, 3, 3);
    EXPECT_GT(cb.r, 0.2f);
    EXPECT_NEAR(ca.r, cb.r, 0.03f);
}

TEST_F(GlRenderTest, OrthographicSizeIgnoresDistancePerspectiveShrinksWithIt) {
    Camera* cam = MakeCamera();
    cam->farClipPlane(500);
    auto* box = Add(MeshBuilder::Box({2, 2, 2}), {0, 0, 10}, {1, 0, 0, 1});
    auto countAt = [&](float z) {
        box->transform().position({0, 0, z});
        return Find(Draw(), Reddish).count;
    };
    const int perspNear = countAt(10), perspFar = countAt(80);
    cam->orthographic(true);
    cam->orthographicSize(5);
    const int orthoNear = countAt(10), orthoFar = countAt(80);
    EXPECT_GT(perspNear, perspFar * 20);  // 8x the distance, ~1/64 the area
    EXPECT_NEAR(orthoNear, orthoFar, orthoNear * 0.05);
    // 2 units of a 10-unit-high view: a fifth of the height, by 2/(10 * aspect) of the width.
    EXPECT_NEAR(orthoFar, (kH / 5.0) * (kW * 2.0 / (10.0 * kW / kH)), orthoFar * 0.1);
    EXPECT_GT(orthoFar, perspFar * 5);
}

TEST_F(GlRenderTest, LinearFogBlendsFarThingsIntoTheFogColour) {
    MakeCamera()->farClipPlane(500);
    auto* box = Add(MeshBuilder::Box({40, 40, 1}), {0, 0, 90}, {1, 0, 0, 1});
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0, 0, 1, 1};
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 110;
    const glm::vec4 fogged = Draw().Mean(kW / 2 - 2, kH / 2 - 2, 4, 4);
    EXPECT_TRUE(Near(fogged, {0.2f, 0, 0.8f, 1}, 0.05f)) << glm::to_string(fogged);  // 80% of the way
    box->transform().position({0, 0, 200});
    EXPECT_TRUE(Near(Draw().Mean(kW / 2 - 2, kH / 2 - 2, 4, 4), {0, 0, 1, 1}, 0.02f));
    QualitySettings::fog = false;  // the quality level forbids fog
    EXPECT_TRUE(Near(Draw().Mean(kW / 2 - 2, kH / 2 - 2, 4, 4), {1, 0, 0, 1}, 0.02f));
}

TEST_F(GlRenderTest, ShadowsDarkenTheGroundUnderABoxOnlyWhenSwitchedOn) {
    Camera* cam = MakeCamera({0, 6, -6}, {40, 0, 0});
    AddSun({90, 0, 0})->shadowStrength(1);  // straight down
    Add(MeshBuilder::Plane(40, 40), {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}, ShaderKind::Lit)->castShadows(false);
    Add(MeshBuilder::Box({2, 0.5f, 2}), {0, 3, 0}, {0.2f, 0.9f, 0.2f, 1}, ShaderKind::Lit);
    // Ground just below the floating box, seen past its near edge.
    const glm::vec3 s = cam->WorldToScreenPoint({0, 0, -0.6f});
    const int x = static_cast<int>(s.x), y = kH - static_cast<int>(s.y);
    const glm::vec3 lit = cam->WorldToScreenPoint({-2.2f, 0, -0.6f});
    const int lx = static_cast<int>(lit.x), ly = kH - static_cast<int>(lit.y);

    const Bitmap on = Draw();
    EXPECT_GT(Renderer::stats().shadowMapSize, 0);
    QualitySettings::shadows = ShadowQuality::Disable;
    const Bitmap off = Draw();
    EXPECT_EQ(Renderer::stats().shadowMapSize, 0);
    const float under = on.Mean(x - 2, y - 2, 4, 4).g, underOff = off.Mean(x - 2, y - 2, 4, 4).g;
    const float beside = on.Mean(lx - 2, ly - 2, 4, 4).g;
    EXPECT_LT(under, underOff * 0.7f) << under << " vs " << underOff;
    EXPECT_NEAR(beside, underOff, 0.03f);  // the lit ground is unchanged
}

// The shadow map leaves out the back faces of closed casters, as the light sees them: the
// shadows are those of the same casters drawn from both sides, for plain, mirrored, thin,
// seamed (a faceted sphere and torus, whose seam corners differ in their last bits) and
// skinned casters alike. Culling the faces towards the light instead moves shadow edges.
TEST_F(GlRenderTest, ClosedCastersShadowAsWhenDrawnFromBothSides) {
    MakeCamera({0, 5, -7}, {35, 0, 0});
    AddSun({50, 30, 0})->shadowStrength(1);
    Add(MeshBuilder::Plane(30, 30), {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1}, ShaderKind::Lit)->castShadows(false);
    auto faceted = [](std::shared_ptr<Mesh> m) {
        m->Flatten();
        return m;
    };
    std::vector<MeshRenderer*> casters = {
        Add(faceted(MeshBuilder::Sphere(0.6f, 10, 6)), {-2, 1.2f, 0}, {0.9f, 0.3f, 0.2f, 1}, ShaderKind::Lit),
        Add(MeshBuilder::Box({1.6f, 0.08f, 1}), {0.3f, 1.0f, 1}, {0.2f, 0.4f, 0.9f, 1}, ShaderKind::Lit),
        Add(faceted(MeshBuilder::Torus(0.5f, 0.15f, 12, 6)), {2, 0.9f, -0.5f}, {0.9f, 0.8f, 0.2f, 1},
            ShaderKind::Lit),
        Add(MeshBuilder::Wedge(0.8f, 0.5f, 1.2f), {-0.3f, 0.6f, -1.5f}, {0.3f, 0.8f, 0.3f, 1},
            ShaderKind::Lit)};
    casters[1]->transform().eulerAngles({0, 20, 35});  // thin and tilted, like a ramp's lip
    casters[3]->transform().localScale({-1, 1, 1});    // mirrored
    auto* bone = scene.CreateGameObject("Bone");
    bone->transform().position({1, 1.6f, -2});
    bone->transform().eulerAngles({10, 40, 0});
    auto* skin = scene.CreateGameObject("Skin")->AddComponent<SkinnedMeshRenderer>();
    skin->bones() = {bone};
    skin->pieces() = {{0, faceted(MeshBuilder::Cylinder(0.3f, 0.8f, 8))}};
    skin->sharedMaterial(Material::Create(ShaderKind::Lit, {0.8f, 0.5f, 0.9f, 1}));

    const Bitmap culled = Draw();
    EXPECT_EQ(Renderer::stats().shadowDrawsCulled, 5);
    // The same meshes with a sliver (a triangle of no area) are open: drawn from both sides.
    auto open = [](const Mesh& closed) {
        auto m = std::make_shared<Mesh>(closed);
        const auto n = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {{0, 0, 0}, {0.01f, 0, 0}, {0.02f, 0, 0}});
        m->triangles.insert(m->triangles.end(), {n, n + 1, n + 2});
        m->Changed();
        return m;
    };
    for (auto* r : casters) r->mesh(open(*r->mesh()));
    skin->pieces()[0].mesh = open(*skin->pieces()[0].mesh);
    const Bitmap twoSided = Draw();
    EXPECT_EQ(Renderer::stats().shadowDrawsCulled, 0);
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) differ += !Near(culled.At(x, y), twoSided.At(x, y), 0.02f);
    EXPECT_EQ(differ, 0);
    // And there are shadows to compare: the ground is darker somewhere than where it is lit.
    const auto shade = [](const glm::vec4& c) {
        return c.r < 0.35f && c.g < 0.35f && c.b < 0.35f && c.r > 0.05f;
    };
    EXPECT_GT(Find(culled, shade).count, 200);
}

// The camera pass samples the shadow map drawn in the same frame, whether or not it waits for
// it (a software rasteriser does): the shadow follows a box moved just before the frame, at once,
// and the two ways give the same pixels.
TEST_F(GlRenderTest, TheShadowOfAMovedBoxFollowsItInTheSameFrameWithOrWithoutTheWait) {
    // A backend of our own in the same context, to switch the wait.
    std::string error;
    std::unique_ptr<RenderBackend> made = Renderer::CreateOpenGL(&error);
    ASSERT_TRUE(made) << error;
    auto* backend = dynamic_cast<GlRenderBackend*>(made.get());
    ASSERT_NE(backend, nullptr);
    Renderer::Use(std::move(made));
    Camera* cam = MakeCamera({0, 6, -6}, {40, 0, 0});
    AddSun({90, 0, 0})->shadowStrength(1);
    Add(MeshBuilder::Plane(40, 40), {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}, ShaderKind::Lit)->castShadows(false);
    MeshRenderer* box =
        Add(MeshBuilder::Box({1, 0.5f, 1}), {-1.5f, 3, 0}, {0.2f, 0.9f, 0.2f, 1}, ShaderKind::Lit);
    auto ground = [&](float wx) {
        const glm::vec3 s = cam->WorldToScreenPoint({wx, 0, -0.3f});
        return glm::ivec2(static_cast<int>(s.x), kH - static_cast<int>(s.y));
    };
    const glm::ivec2 left = ground(-1.5f), right = ground(1.5f);
    Bitmap frames[2];
    for (const bool wait : {true, false}) {
        backend->waitForShadowMap(wait);
        box->transform().position({-1.5f, 3, 0});
        Draw();
        box->transform().position({1.5f, 3, 0});
        const Bitmap moved = Draw();
        const float l = moved.Mean(left.x - 2, left.y - 2, 4, 4).g,
                    r = moved.Mean(right.x - 2, right.y - 2, 4, 4).g;
        EXPECT_LT(r, l * 0.7f) << "wait " << wait << ": shadow under the box's new place " << r << " vs "
                               << l;
        frames[wait ? 1 : 0] = moved;
    }
    EXPECT_TRUE(frames[0].rgba == frames[1].rgba) << "the wait changed pixels";
}

TEST_F(GlRenderTest, WorldBendPullsFarGeometryDownOnScreen) {
    MakeCamera({0, 2, 0})->farClipPlane(500);
    Add(MeshBuilder::Box({3, 3, 3}), {0, 2, 60}, {1, 0, 0, 1});
    auto* near = Add(MeshBuilder::Box({1, 1, 1}), {0, 2, 5}, {0, 1, 0, 1});
    near->transform().position({1.5f, 2, 5});
    const Blob flat = Find(Draw(), Reddish);
    auto* bend = scene.CreateGameObject("Bend")->AddComponent<WorldBend>();
    bend->bendPivotDistance(20);
    bend->verticalBendSize(-2);  // -3.2 units at z = 60
    const Bitmap img = Draw();
    const Blob bent = Find(img, Reddish);
    ASSERT_GT(flat.count, 10);
    ASSERT_GT(bent.count, 10);
    EXPECT_GT(bent.centroid.y, flat.centroid.y + 5);  // lower on screen
    // Nearer than the pivot: untouched.
    const Blob green = Find(img, [](const glm::vec4& c) { return c.g > 0.5f && c.r < 0.2f; });
    EXPECT_NEAR(green.centroid.y, kH * 0.5f, 3);
}

TEST_F(GlRenderTest, AntiAliasingSettingChangesTheSceneBufferAndSmoothsEdges) {
    MakeCamera();
    auto* box = Add(MeshBuilder::Box({2, 2, 2}), {0, 0, 6}, {1, 1, 1, 1});
    box->transform().eulerAngles({0, 0, 20});
    auto partial = [](const Bitmap& img) {
        return Find(img, [](const glm::vec4& c) { return c.r > 0.1f && c.r < 0.9f; }).count;
    };
    QualitySettings::antiAliasing = 0;
    const int hard = partial(Draw());
    EXPECT_EQ(Renderer::stats().msaaSamples, 0);
    QualitySettings::antiAliasing = 4;
    const int smooth = partial(Draw());
    EXPECT_GE(Renderer::stats().msaaSamples, 2);
    EXPECT_EQ(hard, 0);
    EXPECT_GT(smooth, 20);
}

TEST_F(GlRenderTest, AnisotropicFilteringSettingReachesTheTextures) {
    MakeCamera();
    QualitySettings::anisotropicFiltering = AnisotropicFiltering::ForceEnable;
    Draw();
    const float forced = Renderer::stats().anisotropy;
    if (forced <= 1) GTEST_SKIP() << "the driver has no anisotropic filtering";
    QualitySettings::anisotropicFiltering = AnisotropicFiltering::Enable;
    Draw();
    EXPECT_GT(Renderer::stats().anisotropy, 1);
    EXPECT_LE(Renderer::stats().anisotropy, forced);
    QualitySettings::anisotropicFiltering = AnisotropicFiltering::Disable;
    Draw();
    EXPECT_EQ(Renderer::stats().anisotropy, 1);
}

TEST_F(GlRenderTest, ViewportsAndDepthOrderComposeCameras) {
    Camera* left = MakeCamera();
    left->rect({0, 0, 0.5f, 1});
    left->backgroundColor({1, 0, 0, 1});
    Camera* right = MakeCamera();
    right->rect({0.5f, 0, 0.5f, 1});
    right->backgroundColor({0, 0, 1, 1});
    // An overlay camera drawn last that clears only depth: its box shows over both.
    Camera* overlay = MakeCamera({0, 0, -100});
    overlay->depth(10);
    overlay->clearFlags(CameraClearFlags::Depth);
    overlay->cullingMask(1u << 3);
    auto* box = Add(MeshBuilder::Box({1, 1, 1}), {0, 0, -95}, {0, 1, 0, 1});
    box->gameObject().layer(3);
    left->cullingMask(~(1u << 3));
    right->cullingMask(~(1u << 3));
    const Bitmap img = Draw();
    EXPECT_TRUE(Near(img.At(5, 5), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(img.At(kW - 5, 5), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(img.At(kW / 2, kH / 2), {0, 1, 0, 1}));
}

TEST_F(GlRenderTest, TextMeshDrawsGlyphsInItsColour) {
    MakeCamera();
    auto* go = scene.CreateGameObject("Label");
    go->transform().position({0, 0, 5});
    auto* t = go->AddComponent<TextMesh>("ЖЖ");
    t->color({1, 1, 0, 1});
    t->characterSize(2);
    const Blob yellow =
        Find(Draw(), [](const glm::vec4& c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.2f; });
    EXPECT_GT(yellow.count, 100);
    EXPECT_NEAR(yellow.centroid.x, kW / 2.0f, 6);
    t->billboard(true);
    go->transform().eulerAngles({0, 90, 0});  // edge-on, but billboards face the camera
    EXPECT_GT(Find(Draw(), [](const glm::vec4& c) { return c.r > 0.8f && c.g > 0.8f && c.b < 0.2f; }).count,
              100);
}

TEST_F(GlRenderTest, ScreenshotWritesAReadablePng) {
    Camera* cam = MakeCamera();
    cam->backgroundColor({0, 0.5f, 1, 1});
    Add(MeshBuilder::Box({1, 1, 1}), {0, 0, 4}, {1, 0, 0, 1});
    Bitmap img = Draw();
    const std::string path =
        (std::filesystem::temp_directory_path() / "liftoff_render_test" / "shot.png").string();
    std::string err;
    ASSERT_TRUE(Screenshot::WritePng(path, img, err)) << err;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_EQ(px[0], 0);  // top-left: background
    EXPECT_NEAR(px[2], 255, 1);
    const std::size_t c = (static_cast<std::size_t>(kH / 2) * kW + kW / 2) * 4;
    EXPECT_EQ(px[c], 255);  // centre: the box
    EXPECT_EQ(px[c + 1], 0);
    stbi_image_free(px);
    EXPECT_EQ(Screenshot::NextNumberedPath(std::filesystem::path(path).parent_path().string()),
              (std::filesystem::path(path).parent_path() / "liftoff-0001.png").string());
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

TEST(GlWindowTest, AVisibleWindowWithoutADisplayReportsNoDisplay) {
    // Saved and restored around the call: the window must not fall back to a virtual driver.
    const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* n : names)
        if (const char* v = std::getenv(n)) saved.emplace_back(n, v);
    for (const char* n : names) unsetenv(n);
    std::string err;
    GlWindow::Failure failure = GlWindow::Failure::None;
    auto w = GlWindow::Open(GlWindow::Options{}, err, failure);
    for (const auto& [n, v] : saved) setenv(n.c_str(), v.c_str(), 1);
    EXPECT_EQ(w, nullptr);
    EXPECT_EQ(failure, GlWindow::Failure::NoDisplay);
}

// A long mesh drawn in pieces (only the runs the camera sees) gives the same picture as the
// same tiles drawn one by one as small meshes, for the camera looking along it and back.
TEST_F(GlRenderTest, ALongMeshDrawnInPiecesLooksLikeItsTilesDrawnWhole) {
    Camera* cam = MakeCamera({0.5f, 3, 0}, {20, 0, 0});
    cam->farClipPlane(60);
    AddSun({50, 30, 0});
    std::vector<std::shared_ptr<Mesh>> tiles;
    auto strip = std::make_shared<Mesh>();
    for (int i = 0; i < 40; ++i) {
        auto tile = MeshBuilder::Plane(4, 10, 2, 4);  // 16 triangles, drawn whole
        const glm::vec4 tint(i % 2 ? 1.0f : 0.3f, static_cast<float>(i % 5) / 4.0f, i % 3 ? 0.2f : 0.9f, 1);
        tile->SetColor(tint);
        tile->Changed();
        strip->Append(*tile, glm::translate(glm::mat4(1), glm::vec3(0, 0, static_cast<float>(i) * 10 - 200)));
        tiles.push_back(tile);
    }
    ASSERT_FALSE(strip->pieces().empty());
    ASSERT_TRUE(tiles[0]->pieces().empty());
    auto* whole = Add(strip, {0, 0, 0}, {1, 1, 1, 1}, ShaderKind::Lit);
    std::vector<MeshRenderer*> apart;
    for (int i = 0; i < 40; ++i) {
        apart.push_back(Add(tiles[static_cast<std::size_t>(i)], {0, 0, static_cast<float>(i) * 10 - 200},
                            {1, 1, 1, 1}, ShaderKind::Lit));
        apart.back()->gameObject().SetActive(false);
    }
    for (const glm::vec3 euler : {glm::vec3(20, 0, 0), glm::vec3(20, 180, 0)}) {
        cam->transform().eulerAngles(euler);
        whole->gameObject().SetActive(true);
        for (auto* r : apart) r->gameObject().SetActive(false);
        const Bitmap pieces = Draw();
        const long long drawn = Renderer::stats().triangles;
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, strip->triangleCount() / 2) << "only what the camera sees";
        whole->gameObject().SetActive(false);
        for (auto* r : apart) r->gameObject().SetActive(true);
        const Bitmap one = Draw();
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += !Near(pieces.At(x, y), one.At(x, y), 0.02f);
        EXPECT_EQ(differ, 0) << "looking " << euler.y;
        EXPECT_GT(Find(pieces, [](const glm::vec4& c) { return c.r > 0.05f; }).count, kW * kH / 4);
    }
}

// A skinned renderer is drawn in one call per pass (its pieces merged, posed by a palette of
// its bones) and looks exactly like its pieces drawn one by one at their bones: colours,
// lighting, the shadows it casts and receives; a bone switched off takes its pieces away, and a
// changed piece list shows at the next frame.
TEST_F(GlRenderTest, ASkinDrawnInOneCallLooksLikeItsPiecesDrawnOneByOne) {
    MakeCamera({0, 3, -5}, {25, 0, 0});
    AddSun({50, 30, 0})->shadowStrength(1);
    Add(MeshBuilder::Plane(20, 20), {0, 0, 0}, {0.6f, 0.6f, 0.6f, 1}, ShaderKind::Lit)->castShadows(false);
    auto* hips = scene.CreateGameObject("Hips");
    hips->transform().position({0, 1.2f, 1});
    hips->transform().eulerAngles({0, 30, 0});
    auto* arm = scene.CreateGameObject("Arm", &hips->transform());
    arm->transform().localPosition({0.8f, 0.5f, 0});
    arm->transform().localRotation(Transform::Euler({0, 0, -50}));
    auto* head = scene.CreateGameObject("Head", &hips->transform());
    head->transform().localPosition({0, 1, 0});
    auto tinted = [](std::shared_ptr<Mesh> m, glm::vec4 c) {
        m->SetColor(c);
        m->Changed();
        return m;
    };
    auto body = tinted(MeshBuilder::Box({0.8f, 1, 0.5f}), {0.9f, 0.3f, 0.2f, 1});
    auto limb = tinted(MeshBuilder::Box({1, 0.25f, 0.25f}), {0.2f, 0.4f, 0.9f, 1});
    auto ball = tinted(MeshBuilder::Sphere(0.35f, 10, 6), {0.95f, 0.8f, 0.6f, 1});
    const glm::vec4 tint(0.9f, 1, 0.8f, 1);
    auto* skinObject = scene.CreateGameObject("Skin");
    auto* skin = skinObject->AddComponent<SkinnedMeshRenderer>();
    skin->bones() = {hips, arm, head};
    skin->pieces() = {{0, body}, {1, limb}, {2, ball}};
    skin->sharedMaterial(Material::Create(ShaderKind::Lit, tint));
    // The same pieces as renderers of their own, on the bones.
    std::vector<GameObject*> apart;
    auto addApart = [&](GameObject* bone, std::shared_ptr<Mesh> mesh) {
        auto* go = scene.CreateGameObject("Piece", &bone->transform());
        go->AddComponent<MeshRenderer>(std::move(mesh), Material::Create(ShaderKind::Lit, tint));
        apart.push_back(go);
    };
    addApart(hips, body);
    addApart(arm, limb);
    addApart(head, ball);
    auto drawSkin = [&](bool merged, long long& draws) {
        skinObject->SetActive(merged);
        for (auto* go : apart) go->SetActive(!merged);
        const Bitmap img = Draw();
        draws = Renderer::stats().drawCalls;
        return img;
    };
    auto differing = [](const Bitmap& a, const Bitmap& b) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += !Near(a.At(x, y), b.At(x, y), 0.02f);
        return n;
    };
    skinObject->SetActive(false);
    for (auto* go : apart) go->SetActive(false);
    Draw();
    const long long groundDraws = Renderer::stats().drawCalls;

    long long oneDraws = 0, apartDraws = 0;
    const Bitmap one = drawSkin(true, oneDraws);
    const Bitmap pieces = drawSkin(false, apartDraws);
    EXPECT_EQ(oneDraws - groundDraws, 2) << "one draw in the shadow map, one in the camera";
    EXPECT_EQ(apartDraws - groundDraws, 6);
    EXPECT_EQ(differing(one, pieces), 0);
    const auto bodyRed = [](const glm::vec4& c) { return c.r > 0.3f && c.g < 0.3f && c.b < 0.25f; };
    const auto armBlue = [](const glm::vec4& c) { return c.b > 0.3f && c.r < 0.25f; };
    EXPECT_GT(Find(one, bodyRed).count, 100);
    EXPECT_GT(Find(one, armBlue).count, 20);

    arm->SetActive(false);
    const Bitmap noArm = drawSkin(true, oneDraws);
    EXPECT_EQ(Find(noArm, armBlue).count, 0) << "a bone switched off hides its pieces";
    EXPECT_EQ(differing(noArm, drawSkin(false, apartDraws)), 0);
    arm->SetActive(true);

    skin->pieces().pop_back();  // the head taken away, and a second arm on the head's bone
    skin->pieces().push_back({2, limb});
    apart.back()->GetComponent<MeshRenderer>()->mesh(limb);
    const Bitmap changed = drawSkin(true, oneDraws);
    EXPECT_EQ(differing(changed, drawSkin(false, apartDraws)), 0);
    EXPECT_GT(differing(changed, one), 20);
}

// The text atlas keeps its mip levels up to date by the rows a new glyph writes: a glyph first
// needed after the atlas is on the GPU shows when the text is small and far (minified, so read
// from the lower levels) as well as near.
TEST_F(GlRenderTest, AGlyphAddedLaterShowsFarAwayThroughTheMipLevels) {
    MakeCamera();
    auto* first = scene.CreateGameObject("First")->AddComponent<TextMesh>("A");
    first->transform().position({0, 0, 5});
    Draw();  // the atlas is uploaded now
    first->gameObject().SetActive(false);
    auto* go = scene.CreateGameObject("Far");
    auto* t = go->AddComponent<TextMesh>("ΨΩΨ");
    t->color({0, 1, 1, 1});
    t->characterSize(2.5f);
    auto cyan = [](const glm::vec4& c) { return c.g > 0.35f && c.b > 0.35f && c.r < 0.15f; };
    go->transform().position({0, 0, 8});
    const int nearCount = Find(Draw(), cyan).count;
    EXPECT_GT(nearCount, 100);
    go->transform().position({0, 0, 90});
    const int farCount = Find(Draw(), cyan).count;
    EXPECT_GT(farCount, 4) << "near " << nearCount;
    EXPECT_LT(farCount, nearCount / 10);
    // Enough new glyphs to need more rows than the texture had: the last one still shows.
    go->transform().position({0, 0, 8});
    t->text("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789БГДЗИЙЛПФЦЧШЩЪЫЬЭЮЯ");
    Draw();
    t->text("ξξξ");
    EXPECT_GT(Find(Draw(), cyan).count, nearCount / 3);
}
