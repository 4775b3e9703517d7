/*
 * Draws small UI scenes with the real OpenGL renderer and checks the resulting pixels, draw calls
 * and heap allocations. The suite opens one hidden window and one framebuffer, which the tests
 * share, while each test gets a fresh scene and canvas. Most tests build their objects, call
 * Render and then look up colours in the copied picture through At and Pixel. Those that prepare
 * the depth buffer or count allocations call CanvasRenderer::RenderAll themselves, because Render
 * clears the depth and allocates for its copy. Where no display or context can be had, the tests
 * are skipped instead of failing.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "UiTestKit.h"
#include "platform/core/AllocationCounter.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// At the canvas scale of 0.5 this screen is 1080 x 1920 canvas units, so an image of that size
// covers it completely.
constexpr int kW = 540, kH = 960;

// A hidden window's GL 3.3 context drawing into an offscreen framebuffer of the screen's size.
class CanvasRender : public ::testing::Test {
protected:
    // One window and context for the whole suite; the renderer loads the GL functions.
    static void SetUpTestSuite() {
        // Each early return leaves a reason in skipReason_, which SetUp turns into a skip for
        // every test of the suite.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            skipReason_ = "no display (run under Xvfb)";
            return;
        }
        GlWindow::Options o;
        // The window's own size does not matter, because the tests draw into the framebuffer made
        // below.
        o.width = o.height = 64;
        o.visible = false;
        o.requireDisplay = false;
        std::string err;
        GlWindow::Failure failure;
        // The suite owns this raw pointer from here on; TearDownTestSuite deletes it.
        window_ = GlWindow::Open(o, err, failure).release();
        if (!window_) {
            skipReason_ = "no GL 3.3 context: " + err;
            return;
        }
        // This has to succeed before the direct GL calls below, which go through function pointers
        // that are loaded here.
        if (!Renderer::UseOpenGL(&err)) {
            skipReason_ = "renderer: " + err;
            return;
        }
        // Drops an error flag left over from the setup, which loading the GL functions can raise
        // in a core profile. Otherwise the error check in Render could fail for something the test
        // did not do.
        glGetError();
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rbo_);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
        // The depth part is needed by the camera canvas test, which fills it by hand and expects
        // the canvas to be tested against it.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kW, kH);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            skipReason_ = "no offscreen framebuffer";
    }
    // The order matters: the framebuffer objects are deleted and the renderer is taken off OpenGL
    // while the context still exists, and the window goes last. Without a window the delete does
    // nothing.
    static void TearDownTestSuite() {
        if (window_) {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteRenderbuffers(2, rbo_);
            Renderer::UseNull();
        }
        delete window_;
        window_ = nullptr;
    }
    // A skip here also keeps the test body from running, so the bodies can rely on scene_ and
    // canvas_ being set. Input is reset before the screen size is given, so that nothing from an
    // earlier test carries over.
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        Input::Reset();
        Input::screenSize({kW, kH});
        scene_ = std::make_unique<Scene>();
        canvas_ = uitest::MakeCanvas(*scene_);
    }
    void TearDown() override {
        scene_.reset();
        Input::Reset();
    }

    // Clears to the background colour, draws the UI and reads the picture back (row 0 = top).
    void Render(glm::vec3 background = {0.1f, 0.2f, 0.6f}) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kW, kH);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        CanvasRenderer::RenderAll(*scene_, kW, kH);
        // Four bytes per pixel, 540 * 960 * 4 = 2073600 in all. Rows of four-byte pixels also meet
        // OpenGL's default row alignment, so the buffer needs no padding.
        pixels_.assign(static_cast<std::size_t>(kW) * kH * 4, 0);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Flip so that rows run top-down like window pixels.
        std::vector<unsigned char> flipped(pixels_.size());
        // OpenGL returns the bottom row first, so row y is taken from row 959 - y; the top row
        // comes from the last one read.
        for (int y = 0; y < kH; ++y)
            std::copy_n(&pixels_[static_cast<std::size_t>(kH - 1 - y) * kW * 4], kW * 4,
                        &flipped[static_cast<std::size_t>(y) * kW * 4]);
        pixels_.swap(flipped);
        // With this variable set to a directory, every test that calls Render also leaves its
        // picture there, named after the test. It is written after the flip, so it stands upright.
        if (const char* dir = std::getenv("LIFTOFF_UI_SHOTS")) {
            const std::string path = std::string(dir) + "/" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
            stbi_write_png(path.c_str(), kW, kH, 4, pixels_.data(), kW * 4);
        }
    }
    // Reads the copy made by the last Render, so it needs one first, and x and y must lie on the
    // screen because they are not checked. Pixel (10, 2) starts at byte (2 * 540 + 10) * 4 = 4360.
    // Alpha is left out.
    glm::vec3 Pixel(int x, int y) const {
        const unsigned char* p = &pixels_[(static_cast<std::size_t>(y) * kW + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
    // Every channel has to be within the tolerance by itself. The default 0.03 lets a channel be
    // off by 7 of 255 steps but not by 8.
    static bool Near(glm::vec3 a, glm::vec3 b, float tol = 0.03f) {
        return glm::all(glm::lessThan(glm::abs(a - b), glm::vec3(tol)));
    }
    // Window pixel of a canvas point (canvas units from the centre; the canvas scale here is 0.5).
    static glm::ivec2 At(glm::vec2 fromCentre) {
        // For example (-350, 300) is (270 - 175, 480 + 150) = (95, 630) counted from the bottom,
        // which is window pixel (95, 330).
        return glm::ivec2(uitest::ScreenPoint({kW, kH}, 0.5f, fromCentre));
    }

    static inline GlWindow* window_ = nullptr;
    static inline GLuint fbo_ = 0, rbo_[2] = {0, 0};
    static inline std::string skipReason_;
    std::unique_ptr<Scene> scene_;
    GameObject* canvas_ = nullptr;
    std::vector<unsigned char> pixels_;
};

// Red covers x from -400 to 0 and Veil from -200 to 200, both with y from 0 to 400. The samples
// hit red alone, the overlap, the veil over the background, and two spots outside both. In the
// overlap, half white over red gives (1, 0.5, 0.5).
TEST_F(CanvasRender, ImagesDrawTheirColourInTheirRectangle) {
    uitest::MakeImage(*scene_, canvas_, "Red", {-200, 200}, {400, 400}, {1, 0, 0, 1});
    // A later sibling draws over an earlier one; half alpha blends.
    uitest::MakeImage(*scene_, canvas_, "Veil", {0, 200}, {400, 400}, {1, 1, 1, 0.5f});
    Render();
    const glm::vec3 bg(0.1f, 0.2f, 0.6f);
    EXPECT_TRUE(Near(Pixel(At({-350, 300}).x, At({-350, 300}).y), {1, 0, 0}));
    EXPECT_TRUE(Near(Pixel(At({-100, 300}).x, At({-100, 300}).y), {1, 0.5f, 0.5f}));
    EXPECT_TRUE(Near(Pixel(At({150, 300}).x, At({150, 300}).y), (bg + glm::vec3(1)) * 0.5f));
    EXPECT_TRUE(Near(Pixel(At({-450, 300}).x, At({-450, 300}).y), bg));
    EXPECT_TRUE(Near(Pixel(At({-200, -100}).x, At({-200, -100}).y), bg));
    // Both images have to end up in a single batch; a change that splits them shows here even when
    // the picture stays right.
    EXPECT_EQ(CanvasRenderer::lastStats().drawCalls, 1);
}

TEST_F(CanvasRender, HalfFilledBarCoversItsLeftHalf) {
    Image* bar = uitest::MakeImage(*scene_, canvas_, "Fuel", {0, 0}, {800, 120}, {0, 1, 0, 1});
    bar->sprite("bar");
    bar->type(Image::Type::Filled);
    bar->fillMethod(Image::FillMethod::Horizontal);
    bar->fillAmount(0.5f);
    Render();
    const glm::vec3 bg(0.1f, 0.2f, 0.6f);
    int green = 0, blue = 0, total = 0;
    // Scan the middle row between the rounded ends.
    for (float x = -320; x <= 320; x += 10) {
        const glm::ivec2 p = At({x, 0});
        const glm::vec3 c = Pixel(p.x, p.y);
        ++total;
        // The bar runs from -400 to 400, so half full ends at x = 0. The sample at 0 is left out
        // because it sits on that edge, which leaves -320 to -10 and 10 to 320, 32 samples on each
        // side.
        if (x < -8) green += Near(c, {0, 1, 0}) ? 1 : 0;
        if (x > 8) blue += Near(c, bg) ? 1 : 0;
    }
    EXPECT_EQ(green, 32);
    EXPECT_EQ(blue, 32);
    // Above and below the bar: background.
    EXPECT_TRUE(Near(Pixel(At({-200, 80}).x, At({-200, 80}).y), bg));
    // The bar reaches 60 units up and down from its middle, so 80 is clearly outside it.
    EXPECT_TRUE(Near(Pixel(At({-200, -80}).x, At({-200, -80}).y), bg));
}

TEST_F(CanvasRender, TextPixelsStayInsideItsRectangle) {
    GameObject* go = uitest::MakeRect(*scene_, canvas_, "Title", {0, 300}, {900, 240});
    auto* text = go->AddComponent<Text>();
    text->text("HELLO Привет");
    text->fontSize(90);
    text->color({1, 1, 1, 1});
    text->outlineWidth(6);
    text->outlineColor({0, 0, 0, 1});
    // On mid grey both the white letters and their black outline stand out, so stray pixels of
    // either can be found.
    Render({0.5f, 0.5f, 0.5f});
    const UiRect r = RectTransform::Of(*go)->screenRect();
    int white = 0, black = 0, strayInk = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const glm::vec3 c = Pixel(x, y);
            // The right and bottom edges are exclusive, so the rectangle from (45, 270) to (495,
            // 390) holds exactly 450 x 120 pixels.
            const bool inside = x >= r.x && x < r.xMax() && y >= r.y && y < r.yMax();
            // The tolerance is tighter than the one for white and black, so that even a faint
            // smoothed edge outside the rectangle counts as stray ink.
            const bool ink = !Near(c, {0.5f, 0.5f, 0.5f}, 0.02f);
            if (!inside && ink) ++strayInk;
            if (inside && Near(c, {1, 1, 1}, 0.05f)) ++white;
            if (inside && Near(c, {0, 0, 0}, 0.05f)) ++black;
        }
    EXPECT_GT(white, 1500);  // glyph bodies
    EXPECT_GT(black, 800);   // their outline
    EXPECT_EQ(strayInk, 0);
}

TEST_F(CanvasRender, ScrollViewportClipsItsContent) {
    Image* view = uitest::MakeImage(*scene_, canvas_, "View", {0, 0}, {600, 400}, {0, 0, 0, 1});
    view->gameObject().AddComponent<RectMask2D>();
    // The child is 1200 high in a viewport 400 high, so without the mask it would also cover the
    // sample at y = 300. It is narrower than the viewport, which leaves black showing at x = 250.
    uitest::MakeImage(*scene_, &view->gameObject(), "Tall", {0, 0}, {400, 1200}, {1, 1, 0, 1});
    Render();
    const glm::vec3 bg(0.1f, 0.2f, 0.6f);
    EXPECT_TRUE(Near(Pixel(At({0, 150}).x, At({0, 150}).y), {1, 1, 0}));
    EXPECT_TRUE(Near(Pixel(At({0, 300}).x, At({0, 300}).y), bg));  // above the viewport: clipped
    EXPECT_TRUE(Near(Pixel(At({250, 0}).x, At({250, 0}).y), {0, 0, 0}));
}

// Works with three depths: 0.2 on the left half, 1.0 on the right half and 0.5 for the canvas
// plane. The canvas must lose on the left and win on the right, while the overlay canvas ignores
// depth altogether.
TEST_F(CanvasRender, CameraCanvasSitsBehindNearerSceneDepth) {
    canvas_->GetComponent<Canvas>()->renderMode(RenderMode::ScreenSpaceCamera);
    uitest::MakeImage(*scene_, canvas_, "Backdrop", {0, 0}, {1080, 1920}, {1, 0, 0, 1});
    GameObject* overlay = uitest::MakeCanvas(*scene_, "Overlay");
    uitest::MakeImage(*scene_, overlay, "Badge", {-270, -600}, {200, 200}, {0, 1, 0, 1});
    const glm::vec3 bg(0.1f, 0.2f, 0.6f);
    // The 3D pass left something nearer than the canvas plane on the left half of the screen.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, kW, kH);
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // glClear ignores the viewport but obeys the scissor box, which is how just the left half gets
    // the nearer depth. The scissor test has to be off again before the UI is drawn, or the right
    // half would stay empty.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kW / 2, kH);
    glClearDepth(0.2);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);
    // There is no camera in this scene to derive a depth from, so the hook supplies one. It is
    // static and would outlive the test, so it is cleared straight after drawing.
    CanvasRenderer::planeDepth = [](const Canvas&, float& depth) {
        depth = 0.5f;
        return true;
    };
    CanvasRenderer::RenderAll(*scene_, kW, kH);
    CanvasRenderer::planeDepth = nullptr;
    unsigned char left[4], right[4], badge[4];
    // These reads count y from the bottom, without the flip that Render does. The badge's centre
    // (-270, -600) is at (270 - 135, 480 - 300) = (135, 180), and the left sample at y = 300 lies
    // above the badge.
    glReadPixels(100, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, left);
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, right);
    glReadPixels(135, 180, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, badge);  // overlay: drawn over the near half
    EXPECT_TRUE(Near(glm::vec3(left[0], left[1], left[2]) / 255.0f, bg));
    EXPECT_TRUE(Near(glm::vec3(right[0], right[1], right[2]) / 255.0f, {1, 0, 0}));
    EXPECT_TRUE(Near(glm::vec3(badge[0], badge[1], badge[2]) / 255.0f, {0, 1, 0}));
}

TEST_F(CanvasRender, EveryBuiltInSpriteDrawsInsideItsCell) {
    // A menu-like screen: dark backdrop, a rounded panel holding a grid of every icon, a bright
    // button with an icon and a label, and a progress bar.
    uitest::MakeImage(*scene_, canvas_, "Backdrop", {0, 0}, {1080, 1920}, {0.16f, 0.2f, 0.36f, 1});
    Image* shadow = uitest::MakeImage(*scene_, canvas_, "PanelShadow", {0, 190}, {980, 1180}, {1, 1, 1, 1});
    shadow->sprite("shadow");
    shadow->type(Image::Type::Sliced);
    Image* panel =
        uitest::MakeImage(*scene_, canvas_, "Panel", {0, 200}, {960, 1160}, {0.97f, 0.95f, 0.9f, 1});
    panel->sprite("panel");
    panel->type(Image::Type::Sliced);
    const std::vector<std::string> names = Sprites::Names();
    std::vector<std::pair<Image*, std::string>> cells;
    // Five cells to a row, counted from the panel's centre: sprite 7 is in column 2 of row 1, at
    // (0, 270). Six rows, or 30 sprites, fit on the panel; a seventh would be centred on its
    // bottom edge, and its checks against the paper colour would no longer hold.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const float x = -360.0f + 180.0f * static_cast<float>(i % 5);
        const float y = 440.0f - 170.0f * static_cast<float>(i / 5);
        Image* icon = uitest::MakeImage(*scene_, &panel->gameObject(), names[i], {x, y}, {140, 140});
        icon->sprite(names[i].c_str());
        icon->type(Image::Type::Sliced);
        if (names[i] == "panel" || names[i] == "panel_outline" || names[i] == "bar" || names[i] == "circle" ||
            names[i] == "ring" || names[i] == "glow" || names[i] == "button" || names[i] == "shadow")
            icon->color({0.3f, 0.75f, 1.0f, 1});
        cells.push_back({icon, names[i]});
    }
    Image* button =
        uitest::MakeImage(*scene_, canvas_, "Play", {0, -600}, {620, 190}, {0.35f, 0.85f, 0.2f, 1});
    button->sprite("button");
    button->type(Image::Type::Sliced);
    button->gameObject().AddComponent<Button>();
    Image* icon = uitest::MakeImage(*scene_, &button->gameObject(), "Icon", {-200, 6}, {110, 110});
    icon->sprite("play");
    GameObject* label = uitest::MakeRect(*scene_, &button->gameObject(), "Label", {60, 6}, {400, 150});
    auto* text = label->AddComponent<Text>();
    text->text("PLAY");
    text->fontSize(84);
    text->outlineWidth(7);
    text->outlineColor({0.1f, 0.3f, 0.05f, 1});
    text->shadowOffset({0, -6});
    text->shadowColor({0, 0, 0, 0.4f});
    Image* track =
        uitest::MakeImage(*scene_, canvas_, "Track", {0, -820}, {800, 70}, {0.05f, 0.08f, 0.18f, 1});
    track->sprite("bar");
    track->type(Image::Type::Sliced);
    Image* fill =
        uitest::MakeImage(*scene_, &track->gameObject(), "Fill", {0, 0}, {780, 50}, {1.0f, 0.75f, 0.1f, 1});
    fill->sprite("bar");
    fill->type(Image::Type::Filled);
    fill->fillAmount(0.7f);
    Render();

    const glm::vec3 paper(0.97f, 0.95f, 0.9f);
    for (auto& [img, name] : cells) {
        const UiRect r = img->rectTransform()->screenRect();
        int ink = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                ink += Near(Pixel(x, y), paper, 0.02f) ? 0 : 1;
        // A cell is 70 x 70 pixels on screen, so a sprite has to change more than 245 of its 4900
        // pixels.
        const float share = static_cast<float>(ink) / (r.width * r.height);
        EXPECT_GT(share, 0.05f) << name << " draws (almost) nothing";
        // Nothing spills over into the neighbouring cells.
        const glm::ivec2 gap(static_cast<int>(r.xMax()) + 4, static_cast<int>(r.center().y));
        EXPECT_TRUE(Near(Pixel(gap.x, gap.y), paper, 0.02f) || name == "shadow" || name == "glow") << name;
    }
    // The button's face is its green, left of the icon; the label is white inside its outline.
    const glm::ivec2 face = At({-285, -590});
    EXPECT_GT(Pixel(face.x, face.y).g, 0.6f);
    EXPECT_LT(Pixel(face.x, face.y).r, 0.5f);
    const UiRect lr = RectTransform::Of(*label)->screenRect();
    int white = 0;
    for (int y = static_cast<int>(lr.y); y < static_cast<int>(lr.yMax()); ++y)
        for (int x = static_cast<int>(lr.x); x < static_cast<int>(lr.xMax()); ++x)
            white += Near(Pixel(x, y), glm::vec3(1), 0.06f) ? 1 : 0;
    EXPECT_GT(white, 500);
}

}  // namespace

// A HUD whose counter text and fuel bar change every frame, with a canvas of its own sorted over
// it: once its lists have grown, laying it out and drawing it allocates nothing of ours (what the
// OpenGL driver allocates inside its calls is counted apart).
TEST_F(CanvasRender, AChangingHudIsLaidOutAndDrawnWithoutAllocatingOfItsOwn) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    GameObject* go = uitest::MakeRect(*scene_, canvas_, "Distance", {0, 300}, {600, 120});
    auto* text = go->AddComponent<Text>();
    text->fontSize(70);
    text->bestFit(true);
    Image* bar = uitest::MakeImage(*scene_, canvas_, "Fuel", {0, -300}, {800, 80}, {1, 0.6f, 0.1f, 1});
    bar->sprite("bar");
    bar->type(Image::Type::Filled);
    bar->fillMethod(Image::FillMethod::Horizontal);
    Image* dial = uitest::MakeImage(*scene_, canvas_, "Dial", {0, 0}, {200, 200}, {1, 1, 1, 1});
    dial->type(Image::Type::Filled);
    dial->fillMethod(Image::FillMethod::Radial360);
    GameObject* popup = uitest::MakeRect(*scene_, canvas_, "Popup", {0, 100}, {300, 100});
    popup->AddComponent<Canvas>()->overrideSorting(true);
    popup->GetComponent<Canvas>()->sortingOrder(5);
    popup->AddComponent<Image>()->color({0, 0, 0, 0.5f});
    std::vector<std::string> counts;
    // The strings are made ahead so that building them is not counted. They run from "1000 m" to
    // "2443 m", all six characters long, so the lists need no more room in the second run than in
    // the first.
    for (int i = 0; i < 40; ++i) counts.push_back(std::to_string(1000 + i * 37) + " m");
    auto frames = [&] {
        for (int i = 0; i < 40; ++i) {
            text->text(counts[static_cast<std::size_t>(i)]);
            // The bar runs from 0.05 to 0.95 and the dial from 0.06 to 0.935, so neither is ever
            // quite empty or full and both have something to draw in every frame.
            bar->fillAmount(static_cast<float>(i % 10) / 10.0f + 0.05f);
            dial->fillAmount(static_cast<float>(i % 8) / 8.0f + 0.06f);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            CanvasRenderer::RenderAll(*scene_, kW, kH);
        }
    };
    // The first run lets the lists grow; the second repeats the same 40 frames and is the one
    // measured.
    frames();
    // Guards against an empty success: drawing nothing would allocate nothing too.
    ASSERT_GT(CanvasRenderer::lastStats().drawCalls, 0);
    const long long before = AllocationCounter::thisThread(), inDriver = Renderer::allocationsInBackend();
    frames();
    const long long driver = Renderer::allocationsInBackend() - inDriver;
    // The thread's count includes what the driver allocated inside its calls, so that share is
    // taken off; 12 new allocations with 12 of them in the driver leave 0.
    EXPECT_EQ(AllocationCounter::thisThread() - before - driver, 0)
        << "ours in 40 frames (driver: " << driver << ")";
}

// A counter first drawn in play, whose text grows digit by digit (the first flight's distance),
// and a bar filling beside it: their lists have room from the start and the font's new kerning
// pairs reach no heap, so even these first frames allocate nothing of ours once the glyphs are
// in the atlas.
TEST_F(CanvasRender, AGrowingCounterFirstDrawnInPlayAllocatesNothingOfItsOwn) {
    if (!AllocationCounter::available()) GTEST_SKIP() << "built without the allocation counter";
    GameObject* go = uitest::MakeRect(*scene_, canvas_, "Distance", {0, 300}, {900, 120});
    auto* text = go->AddComponent<Text>();
    text->fontSize(60);
    text->outlineWidth(3);
    text->shadowOffset({2, -2});
    Image* bar = uitest::MakeImage(*scene_, canvas_, "Fuel", {0, -300}, {800, 80}, {1, 0.6f, 0.1f, 1});
    bar->sprite("bar");
    bar->type(Image::Type::Filled);
    bar->fillMethod(Image::FillMethod::Horizontal);
    Font::Get(text->bold()).Prewarm("0123456789 m");  // the atlas growing is not what this counts
    std::vector<std::string> counts;
    std::string digits;
    // Builds "9 m", "98 m" and so on up to "9876543210 m", one digit more in each frame.
    for (char d : std::string("9876543210")) {
        digits += d;
        counts.push_back(digits + " m");
    }
    // One frame with an empty text gets the first draw of the scene out of the way while the
    // counter's own lists have held no glyphs. Unlike the test above there is no rehearsal of the
    // strings, so a list that had to grow with the digits would be counted.
    text->text("");
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    CanvasRenderer::RenderAll(*scene_, kW, kH);
    const long long before = AllocationCounter::thisThread(), inDriver = Renderer::allocationsInBackend();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        text->text(counts[i]);
        bar->fillAmount(static_cast<float>(i) / 10.0f + 0.05f);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        CanvasRenderer::RenderAll(*scene_, kW, kH);
    }
    const long long driver = Renderer::allocationsInBackend() - inDriver;
    EXPECT_EQ(AllocationCounter::thisThread() - before - driver, 0)
        << "ours in " << counts.size() << " frames (driver: " << driver << ")";
    // Shows that the last string was really laid out: 10 digits, a space and the m make 12 glyphs,
    // so the space has an entry too, while outline and shadow add none.
    EXPECT_EQ(text->layout().glyphs().size(), counts.back().size());
}
