// The achievements window and the screens around a run drawn for real (OpenGL under Xvfb) and
// checked by pixels: ladders claimable, in progress and at MAX; the main menu and the result
// screen in Russian, German, Turkish and Polish with every label inside its box. With
// LIFTOFF_UI_SHOTS set to a folder, the pictures are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "profile/BtnAchievements.h"
#include "profile/WndAchievements.h"
#include "support/OffscreenGl.h"
#include "ui/Localization.h"
#include "ui/UiWorld.h"
#include "ui/WndGameOver.h"
#include "ui/WndMainMenu.h"

namespace {

using L = engine::SystemLanguage;
using A = BtnAchievements::Achievement;
// Layout, input and render target share this size, so a widget's screen rectangle can be used
// directly as pixel coordinates in the captured bitmap.
constexpr glm::ivec2 kScreen{540, 960};

class TranslatedRender : public ::testing::Test {
protected:
    // One GL context serves the whole suite. Its own 64 by 64 surface can be small because Draw
    // renders into a separate target of kScreen size.
    static void SetUpTestSuite() {
        gl_ = std::make_unique<testsupport::OffscreenGl>(64, 64, false);
        skip_ = gl_->error();
    }
    static void TearDownTestSuite() { gl_.reset(); }
    void SetUp() override {
        // A machine without a usable GL context skips these tests instead of failing them; the
        // skip message is the context's own error.
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        engine::DeviceInfo::screenSize(kScreen.x, kScreen.y);
        engine::Input::screenSize(glm::vec2(kScreen));
    }
    // The chosen language outlives a test's UiWorld, so it is put back to English for whatever
    // runs next.
    void TearDown() override { Localization::Use("EN"); }

    static void AddCamera(uitest::UiWorld& w) {
        auto* cam = w.scene->CreateGameObject("Camera")->AddComponent<engine::Camera>();
        cam->clearFlags(engine::CameraClearFlags::SolidColor);
        cam->backgroundColor(glm::vec4(0.2f, 0.6f, 0.3f, 1));
    }
    // Draws the scene first and the canvases over it, then reads the pixels back while the target
    // is still bound; capturing after BindDefault would read another surface. If no target can be
    // made the bitmap comes back empty, which callers must check before sampling.
    static engine::Bitmap Draw(uitest::UiWorld& w, const std::string& name) {
        std::string err;
        auto target = engine::RenderTarget::Create(kScreen.x, kScreen.y, err);
        EXPECT_TRUE(target) << err;
        engine::Bitmap img;
        if (!target) return img;
        target->Bind();
        engine::Renderer::Render(*w.scene, kScreen.x, kScreen.y);
        engine::CanvasRenderer::RenderAll(*w.scene, kScreen.x, kScreen.y);
        EXPECT_TRUE(engine::Screenshot::Capture(kScreen.x, kScreen.y, img));
        engine::RenderTarget::BindDefault();
        // Saving is a side product: the result of the write is not checked and has no effect on
        // the test.
        if (const char* dir = std::getenv("LIFTOFF_UI_SHOTS")) {
            std::string e;
            engine::Screenshot::WritePng(std::string(dir) + "/" + name + ".png", img, e);
        }
        return img;
    }
    static engine::UiRect Rect(const engine::Component* c) {
        return engine::RectTransform::Of(c->gameObject())->screenRect();
    }
    // Averages a strip of the rectangle between two fractions of its width and over the middle 40%
    // of its height, away from the top and bottom edges. A rectangle at (100, 50) of 200 by 20,
    // taken from 0.25 to 0.75, gives the 100 by 8 pixels at (150, 56). At least one pixel is
    // sampled even for a tiny rectangle.
    static glm::vec4 Mean(const engine::Bitmap& img, const engine::UiRect& r, float fromX, float toX) {
        const int x = int(r.x + r.width * fromX), y = int(r.y + r.height * 0.3f);
        return img.Mean(x, y, std::max(1, int(r.width * (toX - fromX))), std::max(1, int(r.height * 0.4f)));
    }
    // The labels that show under `root` and do not fit their boxes.
    static std::vector<std::string> Overflowing(engine::GameObject& root) {
        std::vector<std::string> out;
        for (engine::Text* t : root.GetComponentsInChildren<engine::Text>()) {
            // Labels of hidden objects and empty labels show nothing, so their boxes do not
            // matter.
            if (!t->gameObject().activeInHierarchy() || t->text().empty()) continue;
            if (!t->layout().fits()) out.push_back(t->gameObject().name() + ": " + t->text());
        }
        return out;
    }
    // Glyphs of the label's own colour drawn inside its rectangle.
    static bool HasType(const engine::Bitmap& img, const engine::Text* t) {
        const engine::UiRect r = Rect(t);
        const glm::vec4 c = t->color();
        int hits = 0;
        for (int y = int(r.y); y < int(r.y + r.height) && y < img.height; ++y)
            for (int x = int(r.x); x < int(r.x + r.width) && x < img.width; ++x) {
                // A box may reach past the screen: the loop conditions stop at the right and far
                // edges, and negative coordinates are clamped to 0.
                const glm::vec4 p = img.At(std::max(0, x), std::max(0, y));
                // Each colour channel may differ by just under 0.1 and alpha is ignored. Blended
                // glyph edges mostly miss this, so the count rests on the solid inside of the
                // strokes.
                if (glm::all(glm::lessThan(glm::abs(glm::vec3(p) - glm::vec3(c)), glm::vec3(0.1f)))) ++hits;
            }
        // Asking for more than 20 pixels keeps a few chance matches from passing as text.
        return hits > 20;
    }

    static inline std::unique_ptr<testsupport::OffscreenGl> gl_;
    // Empty when the context works; otherwise the reason for skipping.
    static inline std::string skip_;
};

TEST_F(TranslatedRender, AchievementsWindowShowsClaimableInProgressAndMaxLadders) {
    uitest::UiWorld w;
    Stats::level(6);
    Stats::AchivEnable(1);
    w.Start();
    AddCamera(w);
    w.Run(1.5f);
    WndAchievements* wnd = w.hub->m_wndAchievements.get();
    // One ladder claimable, two in progress, the rest finished.
    for (BtnAchievements* b : wnd->m_btnAchievements) {
        // First every ladder gets a single level that is already claimed, which makes it finished.
        // Three of them are then given an unclaimed level below.
        b->m_achievmentLevels = {{1, 10}};
        b->ClaimedLevels(1);
    }
    // Yields null when the window has no ladder of that kind. The cast is there because both
    // returns of the lambda must have the same type.
    auto ladder = [&](A kind) {
        for (BtnAchievements* b : wnd->m_btnAchievements)
            if (b->m_achievement == kind) return b;
        return static_cast<BtnAchievements*>(nullptr);
    };
    BtnAchievements* claimable = ladder(A::level);
    // The stored level is 6 and the target 5 with nothing claimed, so the prize is ready to take.
    claimable->m_achievmentLevels = {{5, 150}};
    claimable->ClaimedLevels(0);
    BtnAchievements* progress = ladder(A::totalCoins);
    progress->m_achievmentLevels = {{1000, 5}};
    progress->ClaimedLevels(0);
    // 250 of 1000 coins fills a quarter of the bar, which the pixel samples below rely on. It is
    // stored before Show, as are the ladders' levels.
    Stats::TotalCoins(250);
    BtnAchievements* videos = ladder(A::rewardedVideo);
    videos->m_achievmentLevels = {{4, 5}};
    videos->ClaimedLevels(0);
    wnd->Show(true);
    w.Run(0.5f);
    const engine::Bitmap img = Draw(w, "achievements");
    ASSERT_FALSE(img.empty());

    // Rows lie one `d` apart downwards: the claimable ladder first, then the two in progress, then
    // the finished ones, whatever order the window's list has.
    const float y0 = wnd->m_firstButtonPos.y, d = wnd->m_buttonDist;
    EXPECT_FLOAT_EQ(claimable->transform().localPosition().y, y0);
    EXPECT_FLOAT_EQ(progress->transform().localPosition().y, y0 - d);
    EXPECT_FLOAT_EQ(videos->transform().localPosition().y, y0 - 2 * d);
    BtnAchievements* firstMax = ladder(A::distance);
    EXPECT_FLOAT_EQ(firstMax->transform().localPosition().y, y0 - 3 * d);
    EXPECT_EQ(firstMax->m_txtAchievementPrize->text(), "MAX");

    // The claimable bar is green to its end; the one in progress blue for a quarter, then its
    // grey track; a finished ladder's bar is full in the plain colour.
    const engine::UiRect full = Rect(claimable->m_imgFillOpenedFactor.get());
    const glm::vec4 green = Mean(img, full, 0.1f, 0.9f);
    EXPECT_GT(green.g, green.r + 0.25f);
    EXPECT_GT(green.g, green.b + 0.25f);
    // The fill ends at 0.25 of the width. Sampling 0.03 to 0.2 and 0.4 to 0.95 stays clear of that
    // boundary, so neither mean mixes fill and track.
    const engine::UiRect part = Rect(progress->m_imgFillOpenedFactor.get());
    const glm::vec4 blue = Mean(img, part, 0.03f, 0.2f);
    const glm::vec4 track = Mean(img, part, 0.4f, 0.95f);
    EXPECT_GT(blue.b, blue.r + 0.3f);
    EXPECT_LT(std::abs(track.b - track.r), 0.15f) << "grey beyond the quarter";
    // Taken from the right part of the bar, which is coloured only if the fill reaches that far.
    const glm::vec4 done = Mean(img, Rect(firstMax->m_imgFillOpenedFactor.get()), 0.6f, 0.95f);
    EXPECT_GT(done.b, done.r + 0.3f);
    // The coin beside a coin prize is gold; no symbol beside MAX.
    const glm::vec4 coin = Mean(img, Rect(claimable->m_imgCoin->GetComponent<engine::Image>()), 0.3f, 0.7f);
    // Gold has much more red than blue, which sets it apart from a white or grey symbol.
    EXPECT_GT(coin.r, coin.b + 0.25f);
    EXPECT_FALSE(firstMax->m_imgCoin->activeSelf());
    EXPECT_TRUE(Overflowing(wnd->gameObject()).empty())
        << ::testing::PrintToString(Overflowing(wnd->gameObject()));
}

TEST_F(TranslatedRender, MenuAndResultScreenFitInEveryLanguage) {
    for (L language : {L::Russian, L::German, L::Turkish, L::Polish, L::Ukrainian, L::French}) {
        const std::string name(engine::DeviceInfo::LanguageName(language));
        SCOPED_TRACE(name);
        // Each language gets a new world, because the language is handed over at Start.
        uitest::UiWorld w;
        Stats::coins(1250);
        Stats::level(5);
        Stats::AchivEnable(1);
        w.Start({.language = language});
        AddCamera(w);
        w.Run(1.5f);
        WndMainMenu* menu = w.hub->m_mainMenu.get();
        const engine::Bitmap shot = Draw(w, "menu_" + name);
        ASSERT_FALSE(shot.empty());
        // A missing translation that fell back to English fails here. The next check looks at
        // pixels, since a label can hold the right text and still draw nothing.
        EXPECT_NE(w.Find<engine::Text>("Canvas/MainMenu/TapToPlay")->text(), "TAP TO PLAY");
        EXPECT_TRUE(HasType(shot, w.Find<engine::Text>("Canvas/MainMenu/TapToPlay")));
        EXPECT_TRUE(Overflowing(menu->gameObject()).empty())
            << ::testing::PrintToString(Overflowing(menu->gameObject()));

        // The menu is hidden first so that its labels cannot supply matching pixels to the result
        // screen's check.
        menu->Show(false);
        // The stored best equals the distance shown, as after a run that has just set the record,
        // and the record label is the one checked for glyphs.
        Stats::MaxFlyDistance(320);
        w.hub->ShowGameOver(320, true);
        w.Run(3);
        const engine::Bitmap over = Draw(w, "gameover_" + name);
        ASSERT_FALSE(over.empty());
        WndGameOver* gameOver = w.hub->m_wndGameOver.get();
        EXPECT_TRUE(HasType(over, gameOver->m_newRecord.get()));
        EXPECT_TRUE(Overflowing(gameOver->gameObject()).empty())
            << ::testing::PrintToString(Overflowing(gameOver->gameObject()));
    }
}

}  // namespace
