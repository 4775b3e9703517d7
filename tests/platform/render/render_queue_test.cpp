#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/AllocationCounter.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshPieces.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/WorldBend.h"

using namespace engine;

// The frame plan is the same on every backend; here it runs on the null backend.
class RenderQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
        ASSERT_FALSE(Renderer::usingOpenGL());
    }
    void TearDown() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
    Camera* MakeCamera(const glm::vec3& pos = glm::vec3(0), float depth = 0) {
        auto* go = scene.CreateGameObject("Camera");
        go->transform().position(pos);
        auto* c = go->AddComponent<Camera>();
        c->depth(depth);
        c->farClipPlane(100);
        return c;
    }
    MeshRenderer* MakeBox(const std::string& name, const glm::vec3& pos, ShaderKind kind = ShaderKind::Lit) {
        auto* go = scene.CreateGameObject(name);
        go->transform().position(pos);
        return go->AddComponent<MeshRenderer>(box, Material::Create(kind, {1, 0, 0, 1}));
    }
    const CameraView& View(int i = 0) {
        return Renderer::lastQueue().views().at(static_cast<std::size_t>(i));
    }
    static bool Has(const std::vector<DrawItem>& items, const MeshRenderer* r) {
        for (const auto& it : items)
            if (it.mesh == r->mesh().get() && it.model == r->transform().localToWorldMatrix()) return true;
        return false;
    }

    Scene scene;
    std::shared_ptr<Mesh> box = MeshBuilder::Box({1, 1, 1});
};

TEST_F(RenderQueueTest, FrustumCullingKeepsWhatTheCameraSeesAndHonoursActiveAndLayers) {
    MakeCamera();
    auto* ahead = MakeBox("ahead", {0, 0, 10});
    auto* behind = MakeBox("behind", {0, 0, -10});
    auto* beyondFar = MakeBox("beyondFar", {0, 0, 120});
    auto* edge = MakeBox("edge", {0, 0, 100.4f});  // straddles the far plane: kept
    auto* side = MakeBox("side", {30, 0, 10});     // far outside the 60 degree view
    auto* off = MakeBox("off", {0, 1, 10});
    off->gameObject().SetActive(false);
    auto* disabled = MakeBox("disabled", {0, -1, 10});
    disabled->enabled(false);
    auto* otherLayer = MakeBox("ui", {1, 0, 10});
    otherLayer->gameObject().layer(5);
    Scene other;
    auto* foreign = other.CreateGameObject("foreign")->AddComponent<MeshRenderer>(box, Material::Create());

    Camera* cam = Camera::main();
    cam->cullingMask(~(1u << 5));
    Renderer::Render(scene, 400, 800);
    const auto& v = View();
    EXPECT_TRUE(Has(v.opaque, ahead));
    EXPECT_TRUE(Has(v.opaque, edge));
    for (auto* r : {behind, beyondFar, side, off, disabled, otherLayer, foreign})
        EXPECT_FALSE(Has(v.opaque, r)) << r->gameObject().name();
    EXPECT_EQ(Renderer::stats().visibleRenderers, 2);
    EXPECT_EQ(Renderer::stats().culledRenderers, 3);

    cam->cullingMask(1u << 5);
    Renderer::Render(scene, 400, 800);
    EXPECT_TRUE(Has(View().opaque, otherLayer));
    EXPECT_FALSE(Has(View().opaque, ahead));
}

TEST_F(RenderQueueTest, CamerasDrawInDepthOrderAndTransparentItemsFarToNear) {
    Camera* top = MakeCamera({0, 0, 0}, 2);
    Camera* bottom = MakeCamera({0, 0, 0}, -3);
    Camera* mid = MakeCamera({0, 0, 0}, 0);
    auto* nearT = MakeBox("nearT", {0, 0, 5});
    auto* farT = MakeBox("farT", {0, 0, 30});
    for (auto* r : {nearT, farT}) r->material().blendMode = BlendMode::Transparent;
    Renderer::Render(scene, 400, 800);
    ASSERT_EQ(Renderer::lastQueue().views().size(), 3u);
    EXPECT_EQ(View(0).camera, bottom);
    EXPECT_EQ(View(1).camera, mid);
    EXPECT_EQ(View(2).camera, top);
    ASSERT_EQ(View().transparent.size(), 2u);
    EXPECT_GT(View().transparent[0].distance, View().transparent[1].distance);
    EXPECT_TRUE(View().opaque.empty());
}

TEST_F(RenderQueueTest, OpaqueBatchesRunSmallAndNearFirstGroundLast) {
    MakeCamera({0, 3, 0});
    auto* ground = scene.CreateGameObject("Ground");
    ground->AddComponent<MeshRenderer>(MeshBuilder::Plane(200, 200), Material::Create());
    auto* farBox = MakeBox("far", {0, 0, 40});
    auto* nearBox = MakeBox("near", {1, 0, 8});
    auto* ball = scene.CreateGameObject("ball");
    ball->transform().position({-1, 0, 20});
    ball->AddComponent<MeshRenderer>(MeshBuilder::Sphere(0.5f), Material::Create());
    Renderer::Render(scene, 400, 800);
    const auto& o = View().opaque;
    ASSERT_EQ(o.size(), 4u);
    EXPECT_EQ(o[0].mesh, nearBox->mesh().get());  // the box batch: near instance first
    EXPECT_EQ(o[0].model, nearBox->transform().localToWorldMatrix());
    EXPECT_EQ(o[1].model, farBox->transform().localToWorldMatrix());
    EXPECT_EQ(o[2].mesh, ball->GetComponent<MeshRenderer>()->mesh().get());
    EXPECT_EQ(o[3].mesh, ground->GetComponent<MeshRenderer>()->mesh().get());
}

TEST_F(RenderQueueTest, ViewportRectMapsToFramebufferPixels) {
    Camera* cam = MakeCamera();
    cam->rect({0.25f, 0.5f, 0.5f, 0.5f});
    Renderer::Render(scene, 400, 800);
    EXPECT_EQ(View().viewport, glm::ivec4(100, 400, 200, 400));
    cam->rect({0.5f, 0, 0, 1});  // empty: nothing to draw
    Renderer::Render(scene, 400, 800);
    EXPECT_TRUE(Renderer::lastQueue().views().empty());
}

TEST_F(RenderQueueTest, WorldBendMovesCullingSpheresWithTheGeometry) {
    Camera* cam = MakeCamera({0, 5, 0});
    cam->farClipPlane(300);
    // A box high above the view far ahead: invisible flat, pulled into view by a downward bend.
    auto* high = MakeBox("high", {0, 130, 200});
    Renderer::Render(scene, 400, 800);
    EXPECT_FALSE(Has(View().opaque, high));
    auto* bend = scene.CreateGameObject("Bend")->AddComponent<WorldBend>();
    bend->bendPivotDistance(0);
    bend->verticalBendSize(-3);  // drops 120 at z = 200
    Renderer::Render(scene, 400, 800);
    EXPECT_TRUE(Has(View().opaque, high));
    EXPECT_NEAR(bend->OffsetAt(200), -120, 1e-3f);
    EXPECT_EQ(bend->OffsetAt(-5), 0);
    EXPECT_FLOAT_EQ(Renderer::lastQueue().lighting().bendSize, -3 * WorldBend::kStrength);
}

TEST_F(RenderQueueTest, ShadowPassFollowsLightAndQualitySettings) {
    MakeCamera({0, 5, -10});
    auto* lightGo = scene.CreateGameObject("Sun");
    lightGo->transform().eulerAngles({60, 30, 0});
    auto* light = lightGo->AddComponent<Light>();
    auto* caster = MakeBox("caster", {0, 1, 5});
    auto* hidden = MakeBox("noShadow", {2, 1, 5});
    hidden->castShadows(false);
    auto* unlit = MakeBox("unlit", {-2, 1, 5}, ShaderKind::Unlit);

    struct Case {
        const char* what;
        std::function<void()> setup;
        bool shadows;
    };
    const Case cases[] = {
        {"default quality", [] {}, true},
        {"quality without shadows", [] { QualitySettings::shadows = ShadowQuality::Disable; }, false},
        {"shadow distance 0: the level's own", [] { QualitySettings::shadowDistance = 0; }, true},
        {"light without shadows", [light] { light->shadows(LightShadows::None); }, false},
        {"light disabled", [light] { light->enabled(false); }, false},
    };
    for (const auto& c : cases) {
        QualitySettings::Reset();
        QualitySettings::shadows = ShadowQuality::All;
        light->shadows(LightShadows::Soft);
        light->enabled(true);
        c.setup();
        Renderer::Render(scene, 400, 800);
        const ShadowView& s = View().shadow;
        EXPECT_EQ(s.enabled, c.shadows) << c.what;
        if (!c.shadows) continue;
        EXPECT_EQ(s.size, QualitySettings::shadowMapSize()) << c.what;
        EXPECT_EQ(s.distance, QualitySettings::effectiveShadowDistance()) << c.what;
        EXPECT_GT(s.distance, 0) << c.what;
        EXPECT_TRUE(Has(s.casters, caster));
        EXPECT_FALSE(Has(s.casters, hidden));
        EXPECT_TRUE(Has(s.casters, unlit));  // unlit things still cast
        EXPECT_TRUE(s.soft);
    }
    // Hard-only quality turns soft lights hard; a bigger resolution gives a bigger map.
    QualitySettings::Reset();
    light->enabled(true);
    QualitySettings::shadows = ShadowQuality::HardOnly;
    QualitySettings::shadowResolution = ShadowResolution::High;
    Renderer::Render(scene, 400, 800);
    EXPECT_FALSE(View().shadow.soft);
    EXPECT_EQ(View().shadow.size, 2048);
}

TEST_F(RenderQueueTest, FogNeedsBothTheSceneAndTheQualitySetting) {
    MakeCamera();
    for (bool sceneFog : {false, true})
        for (bool allowed : {false, true}) {
            RenderSettings::fog = sceneFog;
            QualitySettings::fog = allowed;
            Renderer::Render(scene, 100, 100);
            EXPECT_EQ(Renderer::lastQueue().lighting().fog, sceneFog && allowed);
        }
}

TEST_F(RenderQueueTest, GradientBackgroundOnlyForSkyboxCamerasWithAGradientMaterial) {
    Camera* cam = MakeCamera();
    cam->backgroundMaterial(Material::Gradient({1, 0, 0, 1}, {0, 0, 1, 1}));
    Renderer::Render(scene, 100, 100);
    EXPECT_TRUE(View().gradient);
    EXPECT_EQ(View().gradientTop, glm::vec4(1, 0, 0, 1));
    cam->clearFlags(CameraClearFlags::SolidColor);
    Renderer::Render(scene, 100, 100);
    EXPECT_FALSE(View().gradient);
    cam->clearFlags(CameraClearFlags::Skybox);
    cam->backgroundMaterial(Material::Create(ShaderKind::Unlit));
    Renderer::Render(scene, 100, 100);
    EXPECT_FALSE(View().gradient);
}

TEST(MaterialTest, NamedColoursAndPerRendererInstances) {
    auto m = Material::Create(ShaderKind::Lit, {0.5f, 0.5f, 0.5f, 1});
    EXPECT_TRUE(m->HasProperty("_Color"));
    EXPECT_FALSE(m->HasProperty("_Color0"));
    EXPECT_EQ(m->GetColor("_Missing"), glm::vec4(0));
    m->SetColor("_Tint", {0, 1, 0, 1});
    EXPECT_EQ(m->GetColor("_Tint"), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(m->emission(), glm::vec4(0));
    m->EnableEmission({1, 1, 0, 1});
    EXPECT_EQ(m->emission(), glm::vec4(1, 1, 0, 1));

    auto g = Material::Create(ShaderKind::Gradient);
    EXPECT_TRUE(g->HasProperty("_Color0"));
    EXPECT_TRUE(g->HasProperty("_Color1"));

    Scene scene;
    auto box = MeshBuilder::Box({1, 1, 1});
    auto* a = scene.CreateGameObject("a")->AddComponent<MeshRenderer>(box, m);
    auto* b = scene.CreateGameObject("b")->AddComponent<MeshRenderer>(box, m);
    a->material().color({1, 0, 0, 1});  // a's own copy from now on
    EXPECT_EQ(b->sharedMaterial()->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(a->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(&a->material(), a->sharedMaterial().get());  // copied once only
    m->color({0, 0, 1, 1});                                // the shared one still reaches b
    EXPECT_EQ(b->sharedMaterial()->color(), glm::vec4(0, 0, 1, 1));
}

TEST(QualitySettingsTest, LevelsApplyPresetsAndClampAtTheEnds) {
    QualitySettings::Reset();
    const auto& names = QualitySettings::names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::antiAliasing, 0);
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetQualityLevel(1000);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(names.size()) - 1);
    EXPECT_NE(QualitySettings::shadows, ShadowQuality::Disable);
    EXPECT_GT(QualitySettings::antiAliasing, 0);
    QualitySettings::IncreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(names.size()) - 1);
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(names.size()) - 2);
    QualitySettings::Reset();
}

// A skinned renderer is planned as one item, its pieces posed by a palette of its bones
// wherever the bones live; a bone switched off or gone has a zero matrix (its pieces collapse),
// the renderer's own object switched off hides it all, and so does every bone switched off.
TEST_F(RenderQueueTest, ASkinIsOneItemPosedByItsBonesAndHidesWithThem) {
    MakeCamera();
    auto* skeleton = scene.CreateGameObject("Skeleton");
    skeleton->transform().position({0, 0, 10});
    auto* hips = scene.CreateGameObject("Hips", &skeleton->transform());
    auto* arm = scene.CreateGameObject("Arm", &hips->transform());
    arm->transform().localPosition({1, 2, 0});
    arm->transform().localRotation(Transform::Euler({0, 0, 40}));
    auto sphere = MeshBuilder::Sphere(0.3f, 8, 4);
    auto* skin = scene.CreateGameObject("Skin");
    auto* r = skin->AddComponent<SkinnedMeshRenderer>();
    r->bones() = {hips, arm};
    r->pieces() = {{0, box}, {1, sphere}, {1, box}};
    r->sharedMaterial(Material::Create(ShaderKind::Lit, {0, 1, 0, 1}));
    auto item = [&]() -> const DrawItem& {
        EXPECT_EQ(View().opaque.size(), 1u);
        return View().opaque.at(0);
    };
    auto pose = [&](int bone) {
        const DrawItem& it = item();
        EXPECT_LT(bone, static_cast<int>(it.boneCount));
        return Renderer::lastQueue().bonePalette().at(it.firstBone + static_cast<std::uint32_t>(bone));
    };

    Renderer::Render(scene, 320, 240);
    EXPECT_EQ(item().skin, r);
    EXPECT_EQ(item().boneCount, 2u);
    EXPECT_EQ(item().color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(pose(0), hips->transform().localToWorldMatrix());
    EXPECT_EQ(pose(1), arm->transform().localToWorldMatrix());

    skeleton->transform().position({2, 1, 12});  // the pieces follow their bones
    Renderer::Render(scene, 320, 240);
    EXPECT_EQ(pose(1), arm->transform().localToWorldMatrix());

    arm->SetActive(false);
    Renderer::Render(scene, 320, 240);
    EXPECT_EQ(pose(0), hips->transform().localToWorldMatrix());
    EXPECT_EQ(pose(1), glm::mat4(0));

    arm->SetActive(true);
    skin->SetActive(false);
    Renderer::Render(scene, 320, 240);
    EXPECT_TRUE(View().opaque.empty());

    skin->SetActive(true);
    hips->SetActive(false);  // the arm hangs below the hips: every piece hidden
    Renderer::Render(scene, 320, 240);
    EXPECT_TRUE(View().opaque.empty());

    hips->SetActive(true);
    scene.DestroyImmediate(arm);  // a bone gone: its pieces are hidden, nothing dangles
    Renderer::Render(scene, 320, 240);
    EXPECT_EQ(pose(1), glm::mat4(0));
}

// The one item is culled by the box around the pieces shown; a renderer that one call cannot
// draw (too many bones, a mirrored bone, a transparent material) is planned piece by piece,
// each piece at its bone's pose.
TEST_F(RenderQueueTest, ASkinOneCallCannotDrawIsPlannedPieceByPiece) {
    MakeCamera();
    auto* near = scene.CreateGameObject("Near");
    near->transform().position({0, 0, 10});
    auto* far = scene.CreateGameObject("Far");
    far->transform().position({0, 0, -10});  // behind the camera
    auto* r = scene.CreateGameObject("Skin")->AddComponent<SkinnedMeshRenderer>();
    r->bones() = {near, far};
    r->pieces() = {{0, box}, {1, box}};
    r->sharedMaterial(Material::Create(ShaderKind::Lit, {0, 1, 0, 1}));
    Renderer::Render(scene, 320, 240);
    ASSERT_EQ(View().opaque.size(), 1u);
    EXPECT_EQ(View().opaque[0].skin, r);
    near->SetActive(false);  // what is left stands behind the camera
    Renderer::Render(scene, 320, 240);
    EXPECT_TRUE(View().opaque.empty());
    near->SetActive(true);

    struct Case {
        const char* what;
        std::function<void()> make, undo;
    };
    auto* farOut = scene.CreateGameObject("Bone40");
    farOut->transform().position({0, 0, -20});
    const std::vector<Case> cases = {
        {"a bone beyond the palette",
         [&] {
             r->bones().resize(41);
             r->bones()[40] = farOut;
             r->pieces().push_back({40, box});
         },
         [&] {
             r->pieces().pop_back();
             r->bones().resize(2);
         }},
        {"a mirrored bone",
         [&] {
             near->transform().localScale({-1, 1, 1});
         },
         [&] {
             near->transform().localScale({1, 1, 1});
         }},
        {"a transparent material", [&] { r->sharedMaterial()->blendMode = BlendMode::Transparent; },
         [&] { r->sharedMaterial()->blendMode = BlendMode::Opaque; }},
    };
    for (const Case& c : cases) {
        c.make();
        Renderer::Render(scene, 320, 240);
        const auto& v = View();
        const std::vector<DrawItem>& list = v.opaque.empty() ? v.transparent : v.opaque;
        EXPECT_EQ(list.size(), 1u) << c.what << ": the piece behind the camera culled on its own";
        if (!list.empty()) {
            EXPECT_EQ(list[0].boneCount, 0u) << c.what;
            EXPECT_EQ(list[0].model, near->transform().localToWorldMatrix()) << c.what;
        }
        c.undo();
    }
    Renderer::Render(scene, 320, 240);
    ASSERT_EQ(View().opaque.size(), 1u);
    EXPECT_EQ(View().opaque[0].skin, r);
}

// The merged mesh holds every piece in its bone's space, each vertex marked with its bone; it
// is kept while the pieces stay the same, shared by renderers of the same pieces, and made
// anew when the list or a piece's mesh changes.
TEST_F(RenderQueueTest, ASkinsMergedMeshFollowsItsPieceList) {
    auto* bone = scene.CreateGameObject("Bone");
    auto* r = scene.CreateGameObject("Skin")->AddComponent<SkinnedMeshRenderer>();
    r->bones() = {bone, bone};
    auto sphere = MeshBuilder::Sphere(0.3f, 8, 4);
    r->pieces() = {{0, box}, {1, sphere}, {-1, box}, {0, nullptr}};
    const Mesh& m = r->MergedMesh();
    ASSERT_EQ(m.vertexCount(), box->vertexCount() + sphere->vertexCount());
    ASSERT_EQ(m.bones.size(), m.vertices.size());
    EXPECT_EQ(m.triangleCount(), box->triangleCount() + sphere->triangleCount());
    const auto nb = static_cast<std::size_t>(box->vertexCount());
    EXPECT_EQ(m.bones.front(), 0);
    EXPECT_EQ(m.bones.back(), 1);
    EXPECT_EQ(m.vertices[nb], sphere->vertices[0]);
    EXPECT_EQ(m.triangles[static_cast<std::size_t>(box->triangleCount()) * 3], sphere->triangles[0] + nb);
    EXPECT_EQ(&r->MergedMesh(), &m) << "nothing changed: kept";
    // Another renderer of the same pieces (the same skin on a new avatar) shares the mesh, and
    // keeps it when the first one's pieces change.
    auto* twin = scene.CreateGameObject("Twin")->AddComponent<SkinnedMeshRenderer>();
    twin->pieces() = r->pieces();
    const Mesh& shared = twin->MergedMesh();
    EXPECT_EQ(&shared, &m);

    r->pieces().pop_back();
    r->pieces().erase(r->pieces().begin());
    EXPECT_EQ(r->MergedMesh().vertexCount(), sphere->vertexCount()) << "a piece taken away";
    EXPECT_EQ(twin->MergedMesh().vertexCount(), box->vertexCount() + sphere->vertexCount());
    r->pieces()[0].bone = 0;
    EXPECT_EQ(r->MergedMesh().bones.front(), 0) << "a piece moved to another bone";
    sphere->vertices[0] = {5, 5, 5};
    sphere->Changed();
    EXPECT_EQ(r->MergedMesh().vertices[0], glm::vec3(5, 5, 5)) << "a piece's mesh edited";
}

// A shadow caster is drawn into the map only when its shadow can fall where the camera looks:
// inside the light's box is not enough.
TEST_F(RenderQueueTest, ShadowCastersAreThoseWhoseShadowCanBeSeen) {
    MakeCamera({0, 2, 0});
    auto* sun = scene.CreateGameObject("Sun");
    sun->transform().eulerAngles({90, 0, 0});  // straight down
    sun->AddComponent<Light>();
    scene.CreateGameObject("Ground")->AddComponent<MeshRenderer>(MeshBuilder::Plane(200, 200),
                                                                 Material::Create());
    struct Case {
        const char* what;
        glm::vec3 at;
        bool casts;
    };
    const Case cases[] = {
        {"in view", {0, 1, 10}, true},
        {"overhead, out of view, its shadow in view", {0, 30, 10}, true},
        {"behind the camera", {0, 1, -4}, false},
        {"far to the side", {20, 1, 10}, false},
    };
    std::vector<MeshRenderer*> boxes;
    for (const Case& c : cases) boxes.push_back(MakeBox(c.what, c.at));
    Renderer::Render(scene, 400, 800);
    const ShadowView& s = View().shadow;
    ASSERT_TRUE(s.enabled);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Every case lies inside the light's box, so only the new test tells them apart.
        const glm::vec4 inBox = s.lightViewProj * glm::vec4(cases[i].at, 1);
        EXPECT_LE(std::abs(inBox.x), 1.0f) << cases[i].what;
        EXPECT_LE(std::abs(inBox.y), 1.0f) << cases[i].what;
        EXPECT_EQ(Has(s.casters, boxes[i]), cases[i].casts) << cases[i].what;
    }
}

// A renderer with a far look: a camera farther than its distance (for a viewport 1920 pixels
// tall, in proportion for others) draws the far mesh (batched with other renderers of it), a
// nearer camera the mesh itself, and the shadow map the mesh whatever the distance; a pooled
// clone takes the far look from its prototype.
TEST_F(RenderQueueTest, AFarLookIsDrawnOnlyBeyondItsDistanceAndNeverInTheShadowMap) {
    Camera* cam = MakeCamera({0, 2, 0});
    auto* sun = scene.CreateGameObject("Sun");
    sun->transform().eulerAngles({90, 0, 0});
    sun->AddComponent<Light>();
    scene.CreateGameObject("Ground")->AddComponent<MeshRenderer>(MeshBuilder::Plane(200, 200),
                                                                 Material::Create());
    const std::shared_ptr<Mesh> far = MeshBuilder::Box({1, 1, 1});
    auto* near = MakeBox("near", {0, 1, 10});
    auto* distant = MakeBox("distant", {0, 1, 60});
    for (auto* r : {near, distant}) r->farMesh(far, 40);
    auto drawn = [&](const std::vector<DrawItem>& items, const MeshRenderer* r) {
        for (const auto& it : items)
            if (it.model == r->transform().localToWorldMatrix()) return it.mesh;
        return static_cast<const Mesh*>(nullptr);
    };
    auto* shortSighted = MakeBox("shortSighted", {1, 1, 12});
    shortSighted->farMesh(far, 5);
    Renderer::Render(scene, 960, 1920);
    EXPECT_EQ(drawn(View().opaque, near), box.get());
    EXPECT_EQ(drawn(View().opaque, distant), far.get());
    EXPECT_EQ(drawn(View().opaque, shortSighted), far.get());
    ASSERT_TRUE(View().shadow.enabled);
    EXPECT_EQ(drawn(View().shadow.casters, near), box.get());
    EXPECT_EQ(drawn(View().shadow.casters, shortSighted), box.get());

    // The distance counts from the bounding sphere's surface (radius 0.87): 39.6 m, the mesh.
    cam->transform().position({0, 1, 19.5f});
    Renderer::Render(scene, 960, 1920);
    EXPECT_EQ(drawn(View().opaque, distant), box.get());
    // A viewport half as tall switches at half the distance: 20 m.
    Renderer::Render(scene, 480, 960);
    EXPECT_EQ(drawn(View().opaque, distant), far.get());
    cam->transform().position({0, 1, 41.5f});  // 17.6 m
    Renderer::Render(scene, 480, 960);
    EXPECT_EQ(drawn(View().opaque, distant), box.get());
    cam->transform().position({0, 2, -20});
    Renderer::Render(scene, 960, 1920);
    EXPECT_EQ(drawn(View().opaque, near), box.get());
    EXPECT_EQ(drawn(View().opaque, distant), far.get());

    auto* copy = scene.CreateGameObject("copy")->AddComponent<MeshRenderer>();
    copy->ResetFrom(*distant);
    EXPECT_EQ(copy->farMesh(), far);
    EXPECT_EQ(copy->farDistance(), 40);
}

// The frame plan runs every frame of the game, windowed or headless: once its lists have grown
// to the scene, planning a frame must not allocate, however the things in view move.
TEST_F(RenderQueueTest, ASteadyFramePlansWithoutAllocating) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    MakeCamera({0, 5, -10});
    MakeCamera({0, 20, 0}, 1)->cullingMask(1u << 3);
    auto* sun = scene.CreateGameObject("Sun");
    sun->transform().eulerAngles({60, 30, 0});
    sun->AddComponent<Light>();
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 60; ++i) {
        MeshRenderer* r = MakeBox("box", {static_cast<float>(i % 7) - 3, 0, static_cast<float>(i)},
                                  i % 3 ? ShaderKind::Lit : ShaderKind::Unlit);
        if (i % 5 == 0) r->material().blendMode = BlendMode::Transparent;
        if (i % 4 == 0) r->gameObject().layer(3);
        boxes.push_back(r);
    }
    scene.CreateGameObject("Ground")->AddComponent<MeshRenderer>(MeshBuilder::Plane(200, 200),
                                                                 Material::Create());
    // A skin on two of the moving boxes, and one drawn piece by piece (transparent).
    for (BlendMode blend : {BlendMode::Opaque, BlendMode::Transparent}) {
        auto* skin = scene.CreateGameObject("Skin")->AddComponent<SkinnedMeshRenderer>();
        skin->bones() = {&boxes[1]->gameObject(), &boxes[2]->gameObject()};
        skin->pieces() = {{0, box}, {1, box}};
        skin->sharedMaterial(Material::Create());
        skin->sharedMaterial()->blendMode = blend;
    }
    std::vector<glm::vec3> start;
    for (auto* b : boxes) start.push_back(b->transform().position());
    // Twenty frames in which things move past each other, so the sort orders and the numbers
    // in view change from frame to frame; played once to let the lists grow, then measured.
    auto play = [&] {
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->transform().position(start[i]);
        for (int f = 0; f < 20; ++f) {
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                glm::vec3 p = boxes[i]->transform().position();
                p.z = std::fmod(p.z + 0.7f * static_cast<float>(i % 3), 60.0f);
                boxes[i]->transform().position(p);
            }
            Renderer::Render(scene, 540, 960);
        }
    };
    play();
    ASSERT_EQ(Renderer::lastQueue().views().size(), 2u);
    ASSERT_FALSE(View().shadow.casters.empty());
    const long long before = AllocationCounter::thisThread();
    play();
    EXPECT_EQ(AllocationCounter::thisThread() - before, 0) << "allocations in 20 planned frames";
}

// A long merged mesh on an object switched off (a stretch shown only once a run starts) is cut
// into pieces while it waits, so the frame that switches it on plans it without allocating.
TEST_F(RenderQueueTest, AMeshSwitchedOffIsCutBeforeItIsFirstShown) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    MakeCamera({0, 5, -10});
    GameObject* stretch = scene.CreateGameObject("Stretch");
    stretch->AddComponent<MeshRenderer>(MeshBuilder::Plane(10, 400, 4, 200), Material::Create());
    stretch->SetActive(false);
    Renderer::Render(scene, 540, 960);  // the lists grow to the size of a frame with it
    stretch->SetActive(true);
    Renderer::Render(scene, 540, 960);
    stretch->SetActive(false);
    Renderer::Render(scene, 540, 960);

    GameObject* other = scene.CreateGameObject("Other");
    other->AddComponent<MeshRenderer>(MeshBuilder::Plane(10, 400, 4, 200), Material::Create());
    other->SetActive(false);
    Renderer::Render(scene, 540, 960);  // waiting, switched off
    other->SetActive(true);
    const long long before = AllocationCounter::thisThread();
    Renderer::Render(scene, 540, 960);
    EXPECT_EQ(AllocationCounter::thisThread() - before, 0) << "the first frame that shows it";
    EXPECT_TRUE(Has(View().opaque, other->GetComponent<MeshRenderer>())) << "and draws it";
}

// A long mesh (a stretch of roadside props merged into one) is cut into pieces along its
// length; each triangle lands in exactly one piece, pieces are neighbouring index ranges, and a
// compact or small mesh stays whole.
TEST(MeshPiecesTest, LongMeshesSplitIntoOrderedRangesCompactOnesStayWhole) {
    const auto strip = MeshBuilder::Plane(10, 400, 4, 200);  // 1,600 triangles
    const MeshPieces& p = strip->pieces();
    ASSERT_FALSE(p.empty());
    EXPECT_GE(p.pieces().size(), 3u);
    EXPECT_LE(p.pieces().size(), static_cast<std::size_t>(MeshPieces::kMaxPieces));
    EXPECT_EQ(p.triangles().size(), strip->triangles.size());
    std::vector<std::uint32_t> sortedOld = strip->triangles, sortedNew = p.triangles();
    std::sort(sortedOld.begin(), sortedOld.end());
    std::sort(sortedNew.begin(), sortedNew.end());
    EXPECT_EQ(sortedOld, sortedNew) << "every triangle once";
    std::uint32_t next = 0;
    float lastZ = -1e9f;
    for (const auto& piece : p.pieces()) {
        EXPECT_EQ(piece.firstIndex, next);
        EXPECT_GT(piece.indexCount, 0u);
        next += piece.indexCount;
        EXPECT_GT(piece.bounds.center.z, lastZ) << "pieces run along the length";
        lastZ = piece.bounds.center.z;
        EXPECT_LT(piece.bounds.size().z, 400.0f / 2);
    }
    EXPECT_EQ(next, static_cast<std::uint32_t>(strip->triangles.size()));

    EXPECT_TRUE(MeshBuilder::Plane(100, 100, 40, 40)->pieces().empty()) << "square: whole";
    EXPECT_TRUE(MeshBuilder::Plane(10, 400, 1, 20)->pieces().empty()) << "few triangles: whole";
    // A change to the mesh cuts it again.
    strip->triangles.resize(300);
    strip->Changed();
    EXPECT_TRUE(strip->pieces().empty());
}

// The camera and the shadow map draw only the pieces of a long mesh they can see; a run of
// neighbouring pieces is one item.
TEST_F(RenderQueueTest, LongMeshesAreDrawnOnlyWhereTheCameraAndTheShadowsReach) {
    MakeCamera({0, 2, 0});
    auto* sun = scene.CreateGameObject("Sun");
    sun->transform().eulerAngles({90, 0, 0});
    sun->AddComponent<Light>();
    const auto strip = MeshBuilder::Plane(10, 400, 4, 200);
    auto* go = scene.CreateGameObject("Strip");
    go->AddComponent<MeshRenderer>(strip, Material::Create());
    MakeBox("receiver", {0, 1, 5});
    Renderer::Render(scene, 400, 800);
    const auto total = static_cast<std::uint32_t>(strip->triangles.size());
    auto partOf = [&](const std::vector<DrawItem>& items) {
        std::uint32_t indices = 0;
        int n = 0;
        for (const auto& it : items)
            if (it.mesh == strip.get()) {
                EXPECT_GT(it.indexCount, 0u);
                indices += it.indexCount;
                ++n;
            }
        EXPECT_EQ(n, 1) << "one run of pieces";
        return indices;
    };
    // Behind the camera (half of it) and beyond the far plane at 100: not drawn.
    const std::uint32_t seen = partOf(View().opaque);
    EXPECT_GT(seen, 0u);
    EXPECT_LT(seen, total / 2);
    // The shadows reach the shadow distance only.
    const std::uint32_t shadowed = partOf(View().shadow.casters);
    EXPECT_GT(shadowed, 0u);
    EXPECT_LT(shadowed, seen);
    // Out of view as a whole: culled, and counted so.
    go->transform().position({0, 0, 1000});
    Renderer::Render(scene, 400, 800);
    for (const auto& it : View().opaque) EXPECT_NE(it.mesh, strip.get());
}
