// The shop, the new-skins grid and the item offer drawn for real (OpenGL under Xvfb): each item
// shows its model in its preview, in front of the panel, and two items show different models.
// With LIFTOFF_UI_SHOTS set to a folder, the pictures are saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndShopMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Bitmap.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/RectTransform.h"
#include "run/RunFixture.h"
#include "services/ADs.h"
#include "support/OffscreenGl.h"
#include "ui/UIProc.h"

namespace {

// One size for the input's screen, the render target and the canvases, so a screen rectangle can
// index the captured bitmap directly.
constexpr int kW = 540, kH = 960;

// One GL context serves the whole suite, while the game is built anew for each test. Without a
// context the tests are skipped, not failed.
class ShopRender : public runtest::RunFixture {
protected:
    static void SetUpTestSuite() {
        gl_ = std::make_unique<testsupport::OffscreenGl>(64, 64, false);
        // The error text doubles as the flag: empty means the context is up, anything else becomes
        // the skip message.
        skip_ = gl_->error();
        if (!skip_.empty()) return;
        engine::Renderer::resolveDepth(true);
    }
    static void TearDownTestSuite() { gl_.reset(); }
    void SetUp() override {
        // GTEST_SKIP returns from here, so the base SetUp has not run; TearDown checks skip_ for
        // the same reason.
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        RunFixture::SetUp();
        // Set before the game is built, so the UI is laid out for the size of the pictures.
        engine::Input::screenSize({kW, kH});
        Stats::Diamonds(0);  // every locked item on the same background
        BuildGame();
        RunUntil([] { return UIProc::Instance && !UIProc::Instance->m_wndLoading->IsVisible(); }, 3);
        Frames(5);
    }
    void TearDown() override {
        ADs::testMode = false;
        if (skip_.empty()) RunFixture::TearDown();
    }

    // Runs one more frame, then draws the scene and its UI into a target of its own. An image that
    // comes back empty means no target could be made, so callers assert on that before they read
    // pixels.
    engine::Bitmap Draw(const std::string& name) {
        Frame();
        std::string err;
        auto target = engine::RenderTarget::Create(kW, kH, err);
        EXPECT_TRUE(target) << err;
        engine::Bitmap img;
        if (!target) return img;
        target->Bind();
        engine::Renderer::Render(*scene, kW, kH);
        // The canvases come after the scene, so that the UI lies over the 3D picture.
        engine::CanvasRenderer::RenderAll(*scene, kW, kH);
        // The pixels are read while the target is still bound; after BindDefault they would come
        // from another surface.
        EXPECT_TRUE(engine::Screenshot::Capture(kW, kH, img));
        engine::RenderTarget::BindDefault();
        // Saving is a by-product: the result of the write is not checked, so a bad folder does not
        // fail the test.
        if (const char* dir = std::getenv("LIFTOFF_UI_SHOTS")) {
            std::string e;
            engine::Screenshot::WritePng(std::string(dir) + "/" + name + ".png", img, e);
        }
        return img;
    }

    // The pixels of a preview rectangle, in window pixels (top-left origin).
    struct Area {
        int x, y, w, h;
    };
    // The object passed in needs a child named "Preview". Its rectangle is cut down to whole
    // pixels.
    static Area AreaOf(const engine::GameObject& button) {
        const engine::Transform* preview = button.transform().Find("Preview");
        const engine::UiRect r = engine::RectTransform::Of(preview->gameObject())->screenRect();
        return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                static_cast<int>(r.height)};
    }
    // The share of an area's pixels that differ from its top-left corner (the background there).
    static float Covered(const engine::Bitmap& img, Area a) {
        // The sample lies two pixels in from both edges, so an area must be at least three pixels
        // wide and high to hold it.
        const glm::vec3 back(img.At(a.x + 2, a.y + 2));
        int n = 0;
        // A pixel counts when its colour is more than 0.12 away in RGB space. One channel off by
        // 0.13 counts; all three off by 0.06 give about 0.104 and do not, which leaves room for
        // slight shading.
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) n += glm::distance(glm::vec3(img.At(x, y)), back) > 0.12f;
        return static_cast<float>(n) / static_cast<float>(a.w * a.h);
    }
    // The share of pixels that differ between two areas of the same size.
    static float Differs(const engine::Bitmap& img, Area a, Area b) {
        // Pixels are paired by their offset from each area's corner. The size is taken from the
        // first area alone, so the second must not be smaller.
        int n = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                n += glm::distance(glm::vec3(img.At(a.x + x, a.y + y)), glm::vec3(img.At(b.x + x, b.y + y))) >
                     0.12f;
        return static_cast<float>(n) / static_cast<float>(a.w * a.h);
    }

    static inline std::unique_ptr<testsupport::OffscreenGl> gl_;
    static inline std::string skip_;
};

// The three tabs are drawn in turn in the same open shop.
TEST_F(ShopRender, EachTabShowsItsItemsModelsAndTwoItemsDiffer) {
    WndShopMenu& shop = *UIProc::Instance->m_wndShop;
    UIProc::Instance->OnClickOpenStore(true);
    const char* names[] = {"shop_jetpacks", "shop_characters", "shop_bikes"};
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(names[tab]);
        shop.OnClickTab(tab);
        Frames(30);  // the tabs' pulse ends
        const engine::Bitmap img = Draw(names[tab]);
        ASSERT_FALSE(img.empty());
        const std::vector<JetPacks>& rows = tab == 0   ? shop.m_bntJetPacks
                                            : tab == 1 ? shop.m_bntCharSkins
                                                       : shop.m_bntBikeSkins;
        // Items 1 and 2 are both locked and too dear at zero diamonds, so they share a background
        // and the difference measured comes from the models. Item 0 is left out because a fresh
        // profile owns and wears it.
        const Area one = AreaOf(rows[1].JetPackButton->gameObject());
        const Area two = AreaOf(rows[2].JetPackButton->gameObject());
        EXPECT_GT(Covered(img, one), 0.04f) << "item 1 shows a model";
        EXPECT_GT(Covered(img, two), 0.04f) << "item 2 shows a model";
        EXPECT_GT(Differs(img, one, two), 0.02f) << "and not the same one";
    }
}

TEST_F(ShopRender, TheNewSkinsShowTheirCharacters) {
    WndShopNewSkins& w = *UIProc::Instance->m_wndShopNewSkins;
    w.Show(true);
    Frames(10);
    const engine::Bitmap img = Draw("shop_new_skins");
    ASSERT_FALSE(img.empty());
    // All new skins are owned from the start, so these two also stand on like backgrounds.
    const Area one = AreaOf(w.m_bntSkins[1].JetPackButton->gameObject());
    const Area two = AreaOf(w.m_bntSkins[2].JetPackButton->gameObject());
    EXPECT_GT(Covered(img, one), 0.04f);
    EXPECT_GT(Covered(img, two), 0.04f);
    EXPECT_GT(Differs(img, one, two), 0.02f);
}

TEST_F(ShopRender, TheItemOfferShowsTheOfferedItemOverTheCard) {
    Stats::level(8);
    ADs::testMode = true;
    WndAdditionalItemOffer& offer = *UIProc::Instance->m_wndAdditionalItemOffer;
    // The card, not the window, is the parent of the preview that AreaOf looks up.
    const engine::GameObject& card = offer.transform().Find("Card")->gameObject();
    engine::Bitmap shots[2];
    // Kept after the loop: the preview stays in one place, so the last rectangle serves both
    // pictures.
    Area area{};
    for (int i = 0; i < 2; ++i) {
        // A character, then a bike: two different models in the same place.
        offer.m_itemsType = i == 0 ? ItemType::Skin : ItemType::Bike;
        // The type was set by hand, because asking CanUnlock would rotate it to one of its own
        // choice.
        offer.ItemsProcessor();
        offer.Show(true);
        Frames(10);
        shots[i] = Draw(i == 0 ? "item_offer_character" : "item_offer_bike");
        ASSERT_FALSE(shots[i].empty());
        area = AreaOf(card);
        EXPECT_GT(Covered(shots[i], area), 0.04f) << "the offered item shows";
        offer.gameObject().SetActive(false);  // no restart between the two pictures
        Frames(2);
    }
    // Differs compares two areas of one picture; here it is one area in two pictures, with the
    // same colour threshold.
    int n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x)
            n += glm::distance(glm::vec3(shots[0].At(x, y)), glm::vec3(shots[1].At(x, y))) > 0.12f;
    EXPECT_GT(static_cast<float>(n) / static_cast<float>(area.w * area.h), 0.02f)
        << "two items, two pictures";
}

}  // namespace
