// The catalogue drawn on the real avatar through a hidden window's OpenGL context: two
// jetpacks, characters, hats or bikes never draw the same picture, and they differ in outline,
// not only in colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/Kit.h"
#include "content/Skins.h"
#include "cosmetics/HatMenu.h"
#include "cosmetics/SkinChange.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "run/RunFixture.h"
#include "support/OffscreenGl.h"

namespace {

// One size serves the hidden window, the render, the capture and the pixel loops of Compare, so
// they have to change together.
constexpr int kW = 180, kH = 240;
namespace skins = content::skins;

// The GL context is shared by the whole suite, while each test builds its own game and camera.
// Draw turns the worn items into a bitmap and Compare measures two bitmaps against each other.
class SkinRender : public runtest::RunFixture {
protected:
    // An error from the context is kept as text in skip_. SetUp then skips each test with that
    // text, and target_ stays null because nothing will draw.
    static void SetUpTestSuite() {
        gl_ = std::make_unique<testsupport::OffscreenGl>(kW, kH, true);
        skip_ = gl_->error();
        if (!skip_.empty()) return;
        target_ = gl_->target();
    }
    static void TearDownTestSuite() {
        target_ = nullptr;
        gl_.reset();
    }
    // The skip comes before any game is built. GoogleTest still calls TearDown after a skipped
    // SetUp, which is why TearDown tests skip_ as well.
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        RunFixture::SetUp();
        BuildGame();
        Frames(3);
        ASSERT_NE(SkinChange::Instance, nullptr);
        // A camera of our own, three quarters from the front, over every other one.
        engine::GameObject* cam = scene->CreateGameObject("SkinCamera");
        camera_ = cam->AddComponent<engine::Camera>();
        camera_->depth(100);
        camera_->clearFlags(engine::CameraClearFlags::SolidColor);
        // Covered compares pixels with this same grey, so a new background colour has to be
        // changed there too.
        camera_->backgroundColor({0.5f, 0.5f, 0.5f, 1});
        camera_->fieldOfView(32);
    }
    void TearDown() override {
        if (!skip_.empty()) return;
        RunFixture::TearDown();
    }

    // The avatar seen from `eye` (relative to it) looking at `at`.
    engine::Bitmap Draw(const std::string& name, int layer, glm::vec3 eye, glm::vec3 at) {
        // A game frame runs between wearing an item and drawing it. The avatar's position is read
        // only afterwards, so the camera is placed around where that frame left it.
        Frame();
        camera_->cullingMask(1u << layer);  // the one part of the avatar in question
        const glm::vec3 origin = SkinChange::Instance->transform().position();
        camera_->transform().position(origin + eye);
        camera_->transform().LookAt(origin + at);
        target_->Bind();
        engine::Renderer::Render(*scene, kW, kH);
        engine::Bitmap img;
        EXPECT_TRUE(engine::Screenshot::Capture(kW, kH, img));
        // With the variable set, each picture is also written as a PNG for viewing. A failed write
        // does not fail the test.
        if (const char* out = std::getenv("LIFTOFF_TEST_PNG_DIR")) {
            std::string err;
            engine::Screenshot::WritePng(std::string(out) + "/" + name + ".png", img, err);
        }
        return img;
    }

    struct Difference {
        float colour;   // mean colour distance over the pixels either picture covers
        float outline;  // share of those pixels that only one of them covers
    };
    // A pixel counts as covered when its colour lies more than 0.03 from the grey background. For
    // example (0.52, 0.5, 0.5) is 0.02 away and counts as background, while (0.55, 0.55, 0.55) is
    // about 0.087 away and counts as covered.
    static bool Covered(const engine::Bitmap& img, int x, int y) {
        const glm::vec4 p = img.At(x, y);
        return glm::length(glm::vec3(p) - glm::vec3(0.5f)) > 0.03f;
    }
    // Pixels that neither picture covers are left out, so a small item is not diluted by the
    // background. If 1000 pixels are covered by either picture and 50 of them by only one, outline
    // is 0.05.
    static Difference Compare(const engine::Bitmap& a, const engine::Bitmap& b) {
        double colour = 0;
        long both = 0, one = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool ca = Covered(a, x, y), cb = Covered(b, x, y);
                if (!ca && !cb) continue;
                ++both;
                if (ca != cb) ++one;
                colour += glm::length(glm::vec3(a.At(x, y)) - glm::vec3(b.At(x, y)));
            }
        // Two empty pictures give zero for both measures, which fails both limits of the test, so
        // an item that draws nothing cannot pass unnoticed against another such item.
        if (both == 0) return {0, 0};
        return {static_cast<float>(colour / static_cast<double>(both)),
                static_cast<float>(one) / static_cast<float>(both)};
    }

    engine::Camera* camera_ = nullptr;
    // gl_ owns the context and target_ only points to the target obtained from it, so target_ is
    // cleared before gl_ is released.
    static inline std::unique_ptr<testsupport::OffscreenGl> gl_;
    static inline engine::RenderTarget* target_ = nullptr;
    static inline std::string skip_;
};

struct Category {
    const char* name;
    int count;
    // Takes n from 0 to count - 1 and works through the game's singletons, so the game must be
    // built first. The hat row maps n past the ordinary hats to negative numbers: n = kHatCount
    // gives -1, the next one -2.
    void (*wear)(int n);
    int layer;
    glm::vec3 eye, at;
};

// clang-format off
const Category kCategories[] = {
    {"jetpack", skins::kJetpackCount, [](int n) { SkinChange::Instance->SetJetPack(n); }, kit::kLayerGear, {-1.6f, 2.0f, -2.2f}, {0, 1.45f, -0.3f}},
    {"character", skins::kCharacterCount, [](int n) { SkinChange::Instance->SetCharSkin(n); }, kit::kLayerAvatar, {1.9f, 1.8f, 3.0f}, {0, 1.1f, 0}},
    {"hat", skins::kHatCount + skins::kVipHatCount, [](int n) { Stats::HatSkinsOpened(skins::kHatCount); HatMenu::Instance->SetHat(n < skins::kHatCount ? n : skins::kHatCount - 1 - n); }, kit::kLayerAvatar, {0.9f, 2.2f, 1.3f}, {0, 1.8f, 0}},
    {"bike", skins::kBikeCount, [](int n) { SkinChange::Instance->SetBikeSkin(n); }, kit::kLayerBike, {1.6f, 1.6f, 2.4f}, {0, 0.75f, 0.2f}},
};
// clang-format on

TEST_F(SkinRender, EveryTwoItemsOfACategoryDrawDifferentOutlines) {
    for (const Category& c : kCategories) {
        // Every category goes back to item 0 first. Characters and hats share a layer, so the hats
        // would otherwise be drawn on whichever character was worn last.
        for (const Category& other : kCategories) other.wear(0);
        std::vector<engine::Bitmap> pictures;
        for (int n = 0; n < c.count; ++n) {
            c.wear(n);
            pictures.push_back(Draw(std::string(c.name) + std::to_string(n), c.layer, c.eye, c.at));
        }
        // Each pair is compared once and no picture with itself, which would always measure zero.
        // Four items make six pairs.
        for (int a = 0; a < c.count; ++a)
            for (int b = a + 1; b < c.count; ++b) {
                const Difference d =
                    Compare(pictures[static_cast<std::size_t>(a)], pictures[static_cast<std::size_t>(b)]);
                EXPECT_GT(d.colour, 0.04f) << c.name << " " << a << " and " << b << " look alike";
                EXPECT_GT(d.outline, 0.03f) << c.name << " " << a << " and " << b << " differ only in colour";
            }
    }
}

}  // namespace
