#include <gtest/gtest.h>

#include <string>

#include "ServicesTestScene.h"
#include "platform/input/Input.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/services/AdMediation.h"
#include "platform/services/ConsentManager.h"
#include "platform/ui/CanvasRenderer.h"
#include "services/ADs.h"
#include "services/UserConsentManager.h"
#include "support/OffscreenGl.h"

namespace {

constexpr int kW = 270, kH = 480;

// Draws the services' screens through a hidden window's OpenGL context and checks where their
// parts land (portrait 270 x 480: the canvas is a quarter of its 1080 x 1920 reference).
class OverlayRender : public ::testing::Test {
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
        dir = servicestest::FreshDir("render");
        engine::Input::screenSize({kW, kH});
    }
    void TearDown() override {
        engine::Input::screenSize({540, 960});
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    engine::Bitmap Draw(engine::Scene& scene) {
        gl_->target()->Bind();
        engine::Renderer::Render(scene, kW, kH);
        engine::CanvasRenderer::RenderAll(scene, kW, kH);
        engine::Bitmap img;
        EXPECT_TRUE(engine::Screenshot::Capture(kW, kH, img));
        if (const char* out = std::getenv("LIFTOFF_TEST_PNG_DIR")) {
            std::string err;
            engine::Screenshot::WritePng(std::string(out) + "/" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                             ".png",
                                         img, err);
        }
        return img;
    }
    static float Brightness(const glm::vec4& c) { return (c.r + c.g + c.b) / 3; }

    servicestest::Profile profile;
    std::filesystem::path dir;
    static inline testsupport::OffscreenGl* gl_ = nullptr;
    static inline std::string skip_;
};

TEST_F(OverlayRender, AVideoCoversTheScreenWithItsCountdownBarAndCloseButton) {
    servicestest::ServicesScene s(dir, "fill=1,fail=0,load=0.5,video=4");
    ADs::Init(ADType::Rewarded, true, nullptr);
    ASSERT_TRUE(s.StepUntil([] { return ADs::HasRewardedVideo(); }, 5));
    ASSERT_TRUE(ADs::ShowRewardedVideo([](int) {}));
    s.Step(2.05);  // half the video
    const engine::Bitmap img = Draw(s.scene);
    // Dark everywhere outside the picture, the bar and the button.
    EXPECT_LT(Brightness(img.Mean(0, kH - 40, kW, 30)), 0.08f);
    // The progress bar (900 x 28 at 380 below the centre): its left half lit, its right half not.
    const int barY = kH / 2 + 95;
    const glm::vec4 left = img.Mean(kW / 2 - 100, barY - 2, 60, 4);
    const glm::vec4 right = img.Mean(kW / 2 + 50, barY - 2, 60, 4);
    EXPECT_GT(left.r, 0.8f);
    EXPECT_GT(left.r - left.b, 0.5f);  // amber
    EXPECT_LT(right.r, 0.4f);
    // The close button in the top-right corner is lighter than the background beside it.
    EXPECT_GT(Brightness(img.Mean(kW - 55, 12, 40, 20)), Brightness(img.Mean(kW - 140, 12, 40, 20)) + 0.1f);
}

TEST_F(OverlayRender, TheConsentQuestionIsAPanelWithTwoButtons) {
    servicestest::ServicesScene s(dir, "test", "ask", false);
    UserConsentManager::Instance->StartFlow(nullptr);
    s.Step(0.05);
    const engine::Bitmap img = Draw(s.scene);
    const glm::vec4 panel = img.Mean(kW / 2 - 115, kH / 2 - 50, 6, 100);  // its margin
    EXPECT_GT(Brightness(panel), 0.85f);
    EXPECT_LT(Brightness(img.Mean(0, 0, kW, 10)), 0.1f);  // the dim shield above it
    // Accept (green) above Decline (grey), near the bottom of the panel.
    const glm::vec4 accept = img.Mean(kW / 2 - 60, kH / 2 + 70, 30, 6);
    const glm::vec4 decline = img.Mean(kW / 2 - 60, kH / 2 + 110, 30, 6);
    EXPECT_GT(accept.g - accept.r, 0.25f);
    EXPECT_LT(std::abs(decline.g - decline.r), 0.1f);
    EXPECT_LT(Brightness(decline), 0.7f);
}

}  // namespace
