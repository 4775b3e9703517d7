// The workshop drawn for real (OpenGL under Xvfb): the board with its parts in front of the
// panel, the panel over the road, and a fitted part's paint on the bike. With LIFTOFF_UI_SHOTS
// set to a folder, the pictures are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "cosmetics/SkinChange.h"
#include "merge/MergeFixture.h"
#include "merge/PartPalette.h"
#include "platform/render/Bitmap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasRenderer.h"
#include "support/OffscreenGl.h"
#include "world/MapController.h"

namespace {

constexpr int kW = 540, kH = 960;

class MergeRender : public mergetest::MergeFixture {
protected:
    static void SetUpTestSuite() {
        gl_ = std::make_unique<testsupport::OffscreenGl>(64, 64, false);
        skip_ = gl_->error();
        if (!skip_.empty()) return;
        engine::Renderer::resolveDepth(true);
    }
    static void TearDownTestSuite() { gl_.reset(); }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        MergeFixture::SetUp();
    }

    engine::Bitmap Draw(const std::string& name) {
        std::string err;
        auto target = engine::RenderTarget::Create(kW, kH, err);
        EXPECT_TRUE(target) << err;
        engine::Bitmap img;
        if (!target) return img;
        target->Bind();
        engine::Renderer::Render(*scene, kW, kH);
        engine::CanvasRenderer::RenderAll(*scene, kW, kH);
        EXPECT_TRUE(engine::Screenshot::Capture(kW, kH, img));
        engine::RenderTarget::BindDefault();
        if (const char* dir = std::getenv("LIFTOFF_UI_SHOTS")) {
            std::string e;
            engine::Screenshot::WritePng(std::string(dir) + "/" + name + ".png", img, e);
        }
        return img;
    }
    static glm::vec4 Around(const engine::Bitmap& img, glm::vec2 p, int half) {
        return img.Mean(int(p.x) - half, int(p.y) - half, 2 * half + 1, 2 * half + 1);
    }
    // The pixel nearest in colour to `paint` in a square around p, and its distance.
    static float Nearest(const engine::Bitmap& img, glm::vec2 p, int half, glm::vec3 paint) {
        float best = 10;
        for (int y = int(p.y) - half; y <= int(p.y) + half; ++y)
            for (int x = int(p.x) - half; x <= int(p.x) + half; ++x)
                if (x >= 0 && y >= 0 && x < img.width && y < img.height)
                    best = std::min(best, glm::distance(glm::vec3(img.At(x, y)), paint));
        return best;
    }

    static inline std::unique_ptr<testsupport::OffscreenGl> gl_;
    static inline std::string skip_;
};

TEST_F(MergeRender, TheBoardAndItsPartsShowInFrontOfThePanel) {
    engine::Input::screenSize({kW, kH});
    StartGame(BoardOf({"2:4", "-1:-1", "0:2", "-1:-1", "-1:-1", "1:3"}).c_str());
    Stats::Diamonds(120);
    Open();
    Frames(30);
    const engine::Bitmap img = Draw("workshop_board");
    ASSERT_FALSE(img.empty());
    // An empty cell shows its purple tile, not the cream panel behind the board.
    const glm::vec4 tile = Around(img, CellPoint(1), 3);
    EXPECT_GT(tile.b, tile.g + 0.1f) << tile.r << " " << tile.g << " " << tile.b;
    const glm::vec4 panel =
        Around(img, glm::vec2(kW / 2, kH - 220), 3);  // under the board, above the buttons
    EXPECT_GT(panel.r, 0.8f) << "the panel's cream";
    EXPECT_GT(panel.g, 0.75f);
    // Each part shows its level's paint on its cell (lit, so near, not equal).
    struct Part {
        int cell, level;
    } const parts[] = {{0, 4}, {2, 2}, {5, 3}};
    for (const Part& p : parts) {
        const glm::vec3 paint(Davizuz::Merge::PartPalette::Paint(p.level));
        const glm::vec2 at = CellPoint(p.cell) - glm::vec2(0, 10);  // the part stands on its cell
        EXPECT_LT(Nearest(img, at, 14, paint), 0.35f) << "cell " << p.cell;
    }
    // The buy button is green and the world shows above the panel.
    const engine::UiRect buy = Panel().m_buyButton->GetComponent<engine::RectTransform>()->screenRect();
    const glm::vec4 green = Around(img, glm::vec2(buy.x + buy.width * 0.04f, buy.y + buy.height * 0.5f), 2);
    EXPECT_GT(green.g, green.r + 0.2f);
    const glm::vec4 world = Around(img, glm::vec2(kW / 2, 200), 3);
    EXPECT_FALSE(glm::distance(glm::vec3(world), glm::vec3(0.98f, 0.93f, 0.82f)) < 0.05f) << "no panel there";
}

TEST_F(MergeRender, AFittedPartPaintsTheBike) {
    engine::Input::screenSize({kW, kH});
    // The rear wheel seen from the side, first at level 1, then fitted at level 5 (gold): the
    // gold paint shows on the wheel only once the gold wheels are fitted.
    const glm::vec3 gold(Davizuz::Merge::PartPalette::Paint(4));
    float goldSeen[2];
    for (int i = 0; i < 2; ++i) {
        prefs.DeleteAll();
        StartGame(nullptr, i == 0 ? "0:0|1:0|2:0" : "0:0|1:0|2:4");
        Frames(30);
        SkinChange& skin = *SkinChange::Instance;
        ASSERT_EQ(skin.BikePartLevel(2), i == 0 ? 0 : 4);
        ASSERT_FALSE(skin.m_wheelsTransforms.empty());
        ASSERT_TRUE(skin.m_wheelsTransforms[0]);
        const glm::vec3 hub = skin.m_wheelsTransforms[0]->transform().position();
        engine::Camera::main()->gameObject().SetActive(false);
        // Only the bike against white: the road's yellow edge line would show through the wheel.
        if (MapController::Instance) MapController::Instance->gameObject().SetActive(false);
        engine::GameObject* side = scene->CreateGameObject("SideCamera");
        side->transform().position(hub + glm::vec3(1.2f, 0, 0));
        side->transform().rotation(engine::Transform::Euler(glm::vec3(0, -90, 0)));  // looks along -x
        auto* cam = side->AddComponent<engine::Camera>();
        cam->clearFlags(engine::CameraClearFlags::SolidColor);
        cam->backgroundColor(glm::vec4(1));
        side->tag("MainCamera");
        Frame();
        const engine::Bitmap img = Draw(i == 0 ? "bike_wheels_1" : "bike_wheels_5");
        ASSERT_FALSE(img.empty());
        const glm::vec2 centre = ToWindow(hub);
        const float wheelPixels = glm::distance(centre, ToWindow(hub + glm::vec3(0, 0.3f, 0)));
        EXPECT_LT(glm::distance(centre, glm::vec2(kW / 2, kH / 2)), 5.0f);
        goldSeen[i] = Nearest(img, centre, int(wheelPixels * 0.6f), gold);  // inside the tyre
        scene->ApplicationQuit();
        scene.reset();
    }
    EXPECT_GT(goldSeen[0], 0.5f) << "no gold on the first wheels";
    EXPECT_LT(goldSeen[1], 0.4f) << "the gold wheels show their paint (lit, so near, not equal)";
}

}  // namespace
