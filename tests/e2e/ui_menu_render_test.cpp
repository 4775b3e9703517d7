// The main menu drawn for real (OpenGL under Xvfb, or SDL's offscreen driver) at a 9:16 phone,
// a 9:21 phone and a landscape desktop window, checked by pixels. With LIFTOFF_UI_SHOTS set to
// a folder, the pictures are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/RectTransform.h"
#include "support/OffscreenGl.h"
#include "ui/UiWorld.h"
#include "ui/WndMainMenu.h"

namespace {

// The colour the camera clears the world to, so a pixel of this colour means that no UI was drawn
// over that point.
constexpr glm::vec4 kSky{0.2f, 0.6f, 0.3f, 1};

// One OpenGL context serves the whole suite. SetUpTestSuite creates it and keeps its error text,
// and SetUp turns a non-empty text into a skip of each test, so a machine without OpenGL skips
// these tests instead of failing them.
class MenuRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl_ = new testsupport::OffscreenGl(64, 64, false);
        skip_ = gl_->error();
    }
    static void TearDownTestSuite() {
        delete gl_;
        gl_ = nullptr;
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
    }

    // Starts the UI on a screen of that size, runs `seconds`, draws it over a plain world.
    engine::Bitmap Draw(uitest::UiWorld& w, glm::ivec2 size, float seconds, const std::string& name) {
        // The device and input layers get the size before Run, so the frames stepped below already
        // use the size of the target they are drawn into.
        engine::DeviceInfo::screenSize(size.x, size.y);
        engine::Input::screenSize(glm::vec2(size));
        // Each call adds another camera to the scene, so a UiWorld is drawn once and then dropped.
        auto* cam = w.scene->CreateGameObject("Camera")->AddComponent<engine::Camera>();
        cam->clearFlags(engine::CameraClearFlags::SolidColor);
        cam->backgroundColor(kSky);
        w.Run(seconds);
        std::string err;
        auto target = engine::RenderTarget::Create(size.x, size.y, err);
        // ASSERT macros return void and can't be used in a function that returns a Bitmap. A
        // failed target is therefore recorded here and an empty image returned, which the callers
        // stop on with ASSERT_FALSE(img.empty()).
        EXPECT_TRUE(target) << err;
        engine::Bitmap img;
        if (!target) return img;
        target->Bind();
        // The order matters: the world first, the canvases over it, then the capture. Capture is
        // given no target, so it has to run before BindDefault lets go of this one.
        engine::Renderer::Render(*w.scene, size.x, size.y);
        engine::CanvasRenderer::RenderAll(*w.scene, size.x, size.y);
        EXPECT_TRUE(engine::Screenshot::Capture(size.x, size.y, img));
        engine::RenderTarget::BindDefault();
        // Saving the pictures is a side product: a write error ends up in `e` and doesn't affect
        // the test result.
        if (const char* dir = std::getenv("LIFTOFF_UI_SHOTS")) {
            std::string e;
            engine::Screenshot::WritePng(std::string(dir) + "/" + name + ".png", img, e);
        }
        return img;
    }
    // The path must name an existing object with a RectTransform, as both lookups are
    // dereferenced. The tests use the returned rect directly as pixel coordinates of the captured
    // image.
    static engine::UiRect ScreenRect(uitest::UiWorld& w, const std::string& path) {
        return w.Object(path)->GetComponent<engine::RectTransform>()->screenRect();
    }
    // Averages the middle of the rect, leaving out `inset` of its size on each side: 0.3 keeps the
    // central 40% and 0.45 the central tenth. At least one pixel is read, however small the rect
    // is.
    static glm::vec4 MeanOf(const engine::Bitmap& img, const engine::UiRect& r, float inset = 0.3f) {
        const int x = int(r.x + r.width * inset), y = int(r.y + r.height * inset);
        return img.Mean(x, y, std::max(1, int(r.width * (1 - 2 * inset))),
                        std::max(1, int(r.height * (1 - 2 * inset))));
    }
    // Scores each pixel by its weakest channel and returns the highest score, so only near-white
    // pixels get close to 1. A gold pixel of (1, 0.8, 0.2) scores just 0.2, and so does kSky.
    // Parts of the rect outside the image are clipped or clamped to its edge.
    static float Brightest(const engine::Bitmap& img, const engine::UiRect& r) {
        float best = 0;
        for (int y = int(r.y); y < int(r.y + r.height) && y < img.height; ++y)
            for (int x = int(r.x); x < int(r.x + r.width) && x < img.width; ++x) {
                const glm::vec4 p = img.At(std::max(0, x), std::max(0, y));
                best = std::max(best, std::min(p.r, std::min(p.g, p.b)));
            }
        return best;
    }
    // All four channels, alpha included, must lie within 0.03 of kSky.
    static bool IsSky(const glm::vec4& p) {
        return glm::all(glm::lessThan(glm::abs(p - kSky), glm::vec4(0.03f)));
    }

    static inline testsupport::OffscreenGl* gl_ = nullptr;
    static inline std::string skip_;
};

TEST_F(MenuRender, MenuReadsOnPhonesAndInALandscapeWindow) {
    const struct {
        glm::ivec2 size;
        const char* name;
    } screens[] = {{{540, 960}, "menu_9x16"}, {{540, 1260}, "menu_9x21"}, {{1280, 720}, "menu_landscape"}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(sc.name);
        uitest::UiWorld w;
        // The values are set before Start, so the menu already finds them when it starts.
        Stats::coins(1250);
        Stats::Diamonds(35);
        Stats::MaxFlyDistance(187.4f);
        Stats::level(5);
        Stats::AchivEnable(1);
        w.Start();
        const engine::Bitmap img = Draw(w, sc.size, 1.5f, sc.name);
        ASSERT_FALSE(img.empty());
        // The coin of the coins counter is gold, the diamond of the diamonds counter bluish.
        const glm::vec4 coin = MeanOf(img, ScreenRect(w, "Canvas/MainMenu/Top/Coins/Icon"));
        EXPECT_GT(coin.r, 0.7f);
        // The gap between red and blue is what tells gold from white or grey, which would pass the
        // red check alone.
        EXPECT_GT(coin.r, coin.b + 0.25f);
        const glm::vec4 gem = MeanOf(img, ScreenRect(w, "Canvas/MainMenu/Top/Diamonds/Icon"));
        EXPECT_GT(gem.b, gem.r);
        // White bold type where the record and the hint are.
        EXPECT_GT(Brightest(img, ScreenRect(w, "Canvas/MainMenu/Top/Record")), 0.9f);
        EXPECT_GT(Brightest(img, ScreenRect(w, "Canvas/MainMenu/TapToPlay")), 0.9f);
        // The world shows through the middle of the screen; in landscape beside the menu too.
        EXPECT_TRUE(IsSky(img.At(sc.size.x / 2 - sc.size.x / 5, sc.size.y * 45 / 100)));
        // For the 1280x720 window the point is (20, 360), close to the left edge at half height.
        if (sc.size.x > sc.size.y) {
            EXPECT_TRUE(IsSky(img.At(20, sc.size.y / 2)));
        }
    }
}

TEST_F(MenuRender, LoadingWindowCoversTheScreenUntilConsent) {
    uitest::UiWorld w;
    // With this consent setting the loading window must still be up after the half second that
    // Draw runs.
    w.Start({.consent = "ask"});
    const engine::Bitmap img = Draw(w, {540, 960}, 0.5f, "loading");
    ASSERT_FALSE(img.empty());
    // Two opposite corners and the centre of the 540x960 screen; a window that left a margin of
    // more than ten pixels there would show the sky.
    for (glm::ivec2 p : {glm::ivec2(10, 10), glm::ivec2(270, 480), glm::ivec2(530, 950)})
        EXPECT_FALSE(IsSky(img.At(p.x, p.y))) << p.x << "," << p.y;
}

TEST_F(MenuRender, EveryWindowDrawsItsCardOverTheMenu) {
    // Each row opens one window through the hub. Each gets its own UiWorld below, so no window is
    // drawn over one left from the row before.
    const struct {
        const char* name;
        std::function<void(UIProc&)> open;
        const char* card;  // a point inside the window's card or main panel
    } windows[] = {
        {"message", [](UIProc& h) { h.ShowMessage("+ 200 DIAMONDS"); }, "Canvas/Message/Card"},
        {"pause", [](UIProc& h) { h.onClickPauseOpen(); }, "Canvas/Pause/Card"},
        {"game_over", [](UIProc& h) { h.ShowGameOver(125, true); }, "Canvas/GameOver/Polaroid"},
        {"game_win", [](UIProc& h) { h.ShowWin(7); }, "Canvas/GameWin/Card"},
        {"offline", [](UIProc& h) { h.OnOfflineMoney(180); }, "Canvas/OfflineMoney/Card"},
        {"settings", [](UIProc& h) { h.m_mainMenu->onClickSettings(); }, "Canvas/Settings/Card"},
        {"rate_us", [](UIProc& h) { h.ShowRateUS(true); }, "Canvas/RateUs/Card"},
    };
    for (const auto& wnd : windows) {
        SCOPED_TRACE(wnd.name);
        uitest::UiWorld w;
        w.Start();
        // The menu runs for a second before the window opens, and Draw then runs three more, so
        // the card is measured well after it was opened.
        w.Run(1);
        wnd.open(*w.hub);
        const engine::Bitmap img = Draw(w, {540, 960}, 3, std::string("window_") + wnd.name);
        ASSERT_FALSE(img.empty());
        // The card is drawn bright over the dimmed world.
        const glm::vec4 c = MeanOf(img, ScreenRect(w, wnd.card), 0.45f);
        // The sum asks for an average channel above 0.5. The bare sky sums to 0.2 + 0.6 + 0.3 =
        // 1.1, so the world showing through fails even when it isn't dimmed.
        EXPECT_GT(c.r + c.g + c.b, 1.5f) << c.r << " " << c.g << " " << c.b;
    }
}

}  // namespace
