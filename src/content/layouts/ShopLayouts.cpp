// The skin shop, the new-skins window and the two after-run offers: cards of item buttons whose
// 3D models stand in front of their preview rectangles (a UI model anchor per model, outside the
// canvas, drawn by the 3D pass in front of the camera-mode canvas).
#include <string>

#include "content/layouts/Layouts.h"
#include "content/layouts/UiKit.h"
#include "cosmetics/BuyJetPackButton.h"
#include "cosmetics/WndAdditionalItemOffer.h"
#include "cosmetics/WndShopMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "cosmetics/WndSkinOffer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModelAnchor.h"

using namespace uikit;

namespace uilayout {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// Where the previews stand: in front of the camera, nearer than the canvas's plane (1 m), and
// pressed flat along the view so even a long bike fits between the near plane and the canvas.
constexpr float kPreviewDistance = 0.62f;  // m in front of the camera
constexpr float kPreviewDepth = 0.4f;      // the models' depth along the view, scaled

// Default prices in diamonds (remote settings may replace each): item 0 of every tab is free
// and owned from the start, later items cost more.
constexpr int kJetpackPrices[] = {0, 100, 150, 200, 300, 400, 500, 750};
constexpr int kCharPrices[] = {0, 100, 150, 200, 250, 300, 350, 400, 500, 600, 700, 850, 1000};
constexpr int kBikePrices[] = {0, 120, 180, 250, 350, 450, 600, 800};

constexpr vec4 kUnlockedBack{0.88f, 0.9f, 1.0f, 1};
constexpr vec4 kAffordable{0.55f, 0.42f, 0.9f, 1};
constexpr vec4 kTooDear{0.42f, 0.4f, 0.5f, 1};

// The 3D side of a preview: a holder kept in front of `rect`, facing the camera, with the
// item's root inside (turned by its owner). Returns the root.
GameObject* PreviewHolder(Scene& s, const std::string& name, GameObject& rect, float size, float depth,
                          GameObject*& holder) {
    holder = s.CreateGameObject(name);
    auto* anchor = holder->AddComponent<engine::UiModelAnchor>();
    anchor->rect = engine::RectTransform::Of(rect);
    anchor->distance = kPreviewDistance;
    anchor->size = size;
    anchor->faceCamera = true;
    anchor->depthScale = depth;
    return s.CreateGameObject("ItemRoot", &holder->transform());
}

enum class Handler { Jetpack, Character, Bike, NewSkin };

// One item button: backgrounds for locked and owned, the preview, the price with its diamond,
// the lock and the frame of the worn item.
BuyJetPackButton* ItemButton(Scene& s, Transform* parent, const std::string& name, vec2 position, vec2 size,
                             Handler handler, const std::string& previewName) {
    GameObject* root = Rect(s, parent, name, vec2(0.5f, 1), position, size);
    AddImage(*root, "panel", vec4(1, 1, 1, 0.01f));  // catches the pointer
    auto* b = root->AddComponent<BuyJetPackButton>();
    b->m_button = root->AddComponent<engine::Button>();
    Transform* rt = &root->transform();
    GameObject* unlocked = Fill(s, rt, "Owned");
    AddImage(*unlocked, "panel", kUnlockedBack)->raycastTarget(false);
    GameObject* locked = Fill(s, rt, "Locked");
    AddImage(*locked, "panel", kAffordable)->raycastTarget(false);
    b->m_unlockedBack = unlocked;
    b->m_lockedBack = locked;
    b->m_enanledColor = kAffordable;
    b->m_disabledColor = kTooDear;
    GameObject* frame = Fill(s, rt, "Frame", vec2(-10), vec2(10));
    b->m_buttonFrame = AddImage(*frame, "panel_outline", colors::kYellow);
    b->m_buttonFrame->raycastTarget(false);
    GameObject* preview = Rect(s, rt, "Preview", vec2(0.5f, 1), vec2(0, -10), vec2(size.x - 20, size.y - 70));
    GameObject* price = Rect(s, rt, "Price", vec2(0.5f, 0), vec2(0, 8), vec2(size.x - 30, 60));
    AddImage(*price, "bar", colors::kPill)->raycastTarget(false);
    b->m_priceObj = price;
    b->m_diamondIcon =
        &Icon(s, &price->transform(), "Diamond", "diamond", vec2(0, 0.5f), vec2(4, 0), vec2(56))
             ->gameObject();
    b->m_txtPrice =
        Label(s, &price->transform(), "Text", "", 44, vec2(1, 0.5f), vec2(-12, 0), vec2(size.x - 110, 60));
    b->m_txtPrice->alignment(engine::TextAnchor::MiddleRight);
    b->m_lockIcon = &Icon(s, rt, "Lock", "lock", vec2(1, 1), vec2(-8, -8), vec2(64))->gameObject();

    // The model's units: the button's preview height in canvas units, so the item offsets of
    // the setters read as canvas units.
    GameObject* holder = nullptr;
    GameObject* itemRoot = PreviewHolder(s, previewName, *preview, 215, kPreviewDepth, holder);
    b->m_previewHolder = holder;
    b->m_itemRoot = itemRoot;
    switch (handler) {
        case Handler::Jetpack: {
            // The jetpack's mesh holder: the setter swaps its mesh.
            GameObject* item = s.CreateGameObject("Item", &itemRoot->transform());
            item->AddComponent<engine::MeshRenderer>(nullptr, std::make_shared<engine::Material>());
            item->transform().localPosition(vec3(0, -5, 0));
            item->transform().localScale(vec3(280));
            item->transform().localRotation(engine::Transform::Euler(vec3(0, 200, 0)));
            BuyJetPackButton::SetLayer(*item, BuyJetPackButton::kUiLayer);
            BuyJetPackButton::NoShadows(*item);
            b->m_item = item;
            b->m_button->onClick.AddListener([b] { b->OnClickBuyJetPack(); });
            break;
        }
        case Handler::Character:
            b->m_button->onClick.AddListener([b] { b->OnClickBuyCharSkin(); });
            break;
        case Handler::Bike:
            b->m_button->onClick.AddListener([b] { b->OnClickBuyBikeSkin(); });
            break;
        case Handler::NewSkin:
            b->m_button->onClick.AddListener([b] { b->OnClickSetNewCharSkin(); });
            break;
    }
    return b;
}

// A grid of item buttons, `columns` wide, from the top of `page`.
template <std::size_t N>
std::vector<JetPacks> Grid(Scene& s, Transform* page, const std::string& tab, const int (&prices)[N],
                           int columns, vec2 cell, vec2 pitch, Handler handler) {
    std::vector<JetPacks> rows;
    for (std::size_t i = 0; i < N; ++i) {
        const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
        const vec2 at((static_cast<float>(col) - (columns - 1) * 0.5f) * pitch.x,
                      -static_cast<float>(row) * pitch.y);
        const std::string item = "Item" + std::to_string(i);
        rows.push_back(
            {ItemButton(s, page, item, at, cell, handler, "Preview." + tab + "." + item), prices[i]});
    }
    return rows;
}

void CloseOn(Scene& s, Transform* parent, vec2 anchor, vec2 position, Window* w) {
    RoundButton(s, parent, "Close", anchor, position, 110, colors::kRed, "close", [w] { w->Hide(); });
}

}  // namespace

WndShopMenu* BuildShop(Scene& s, Transform* canvas) {
    // A screen of its own over the menu: the title and the diamonds on top, the tabs below.
    GameObject* root = Overlay(s, canvas, "Shop", colors::kWhite);
    root->GetComponent<engine::Image>()->sprite(
        GradientSprite("shop", vec4(0.42f, 0.25f, 0.78f, 1), vec4(0.16f, 0.08f, 0.36f, 1)));
    auto* w = root->AddComponent<WndShopMenu>();
    Transform* rt = &root->transform();
    Label(s, rt, "Title", "SHOP", 120, vec2(0.5f, 1), vec2(0, -150), vec2(700, 160), colors::kYellow);
    w->m_txtDiamonds = Counter(s, rt, "Diamonds", "diamond", vec2(0.5f, 1), vec2(0, -330), vec2(420, 120));
    CloseOn(s, rt, vec2(1, 1), vec2(-90, -105), w);

    GameObject* panel = Rect(s, rt, "Panel", vec2(0.5f, 0), vec2(0, 0), vec2(1080, 1360));
    AddImage(*panel, "panel", colors::kPanel);
    Transform* pt = &panel->transform();
    GameObject* tabs = Rect(s, pt, "Tabs", vec2(0.5f, 1), vec2(0, -20), vec2(1040, 130));
    const char* tabNames[] = {"Jetpacks", "Characters", "Bikes"};
    const char* tabCaptions[] = {"JETPACKS", "CHARACTERS", "BIKES"};
    const vec4 tabColors[] = {colors::kOrange, colors::kPink, colors::kBlue};
    engine::Button* tabButtons[3];
    for (int i = 0; i < 3; ++i)
        tabButtons[i] =
            MakeButton(s, &tabs->transform(), tabNames[i], vec2(0.5f), vec2((i - 1) * 345.0f, 0),
                       vec2(330, 120), tabColors[i], tabCaptions[i], 46, [w, i] { w->OnClickTab(i); });
    w->m_btnTab1 = tabButtons[0];
    w->m_btnTab2 = tabButtons[1];
    w->m_btnTab3 = tabButtons[2];

    const vec2 cell(228, 228);
    const vec2 kPitch(240);
    for (int i = 0; i < 3; ++i) {
        GameObject* page = Rect(s, pt, tabNames[i], vec2(0.5f, 1), vec2(0, -170), vec2(1040, 1000));
        w->m_tabPages.emplace_back(page);
        Transform* p = &page->transform();
        if (i == 0)
            w->m_bntJetPacks = Grid(s, p, tabNames[i], kJetpackPrices, 4, cell, kPitch, Handler::Jetpack);
        if (i == 1)
            w->m_bntCharSkins = Grid(s, p, tabNames[i], kCharPrices, 4, cell, kPitch, Handler::Character);
        if (i == 2) w->m_bntBikeSkins = Grid(s, p, tabNames[i], kBikePrices, 4, cell, kPitch, Handler::Bike);
    }

    // The free diamonds for a video.
    engine::Button* free = MakeButton(s, pt, "Free", vec2(0.5f, 0), vec2(0, 20), vec2(560, 130),
                                      colors::kGreen, "", 56, [w] { w->onClickDiamondsRewarded(); });
    Icon(s, &free->transform(), "Video", "video", vec2(0, 0.5f), vec2(30, 0), vec2(90));
    w->m_txtFreeDiamonds =
        Label(s, &free->transform(), "Amount", "+50", 60, vec2(0.5f), vec2(20, 0), vec2(240, 110));
    Icon(s, &free->transform(), "Diamond", "diamond", vec2(1, 0.5f), vec2(-40, 0), vec2(90));
    w->m_bthFree = &free->gameObject();
    return w;
}

WndShopNewSkins* BuildShopNewSkins(Scene& s, Transform* canvas) {
    GameObject* root = Overlay(s, canvas, "ShopNewSkins", colors::kWhite);
    root->GetComponent<engine::Image>()->sprite(
        GradientSprite("shop", vec4(0.42f, 0.25f, 0.78f, 1), vec4(0.16f, 0.08f, 0.36f, 1)));
    auto* w = root->AddComponent<WndShopNewSkins>();
    Transform* rt = &root->transform();
    GameObject* card = Card(s, rt, "NEW SKINS", vec2(1000, 1200), vec2(0, -40), colors::kTeal);
    CloseOn(s, &card->transform(), vec2(1, 1), vec2(24, 34), w);
    GameObject* grid = Rect(s, &card->transform(), "Skins", vec2(0.5f, 1), vec2(0, -190), vec2(960, 960));
    constexpr int kFree[] = {0, 0, 0, 0, 0, 0};
    w->m_bntSkins =
        Grid(s, &grid->transform(), "NewSkins", kFree, 3, vec2(290, 440), vec2(310, 470), Handler::NewSkin);
    return w;
}

WndSkinOffer* BuildSkinOffer(Scene& s, Transform* canvas) {
    GameObject* root = Overlay(s, canvas, "SkinOffer");
    auto* w = root->AddComponent<WndSkinOffer>();
    GameObject* card = Card(s, &root->transform(), "NEW SKIN", vec2(900, 900), vec2(0), colors::kPurple);
    CloseOn(s, &card->transform(), vec2(1, 1), vec2(24, 34), w);
    return w;
}

WndAdditionalItemOffer* BuildItemOffer(Scene& s, Transform* canvas) {
    GameObject* root = Overlay(s, canvas, "ItemOffer");
    auto* w = root->AddComponent<WndAdditionalItemOffer>();
    GameObject* card =
        Card(s, &root->transform(), "SPECIAL OFFER", vec2(920, 1200), vec2(0), colors::kPurple);
    Transform* ct = &card->transform();
    CloseOn(s, ct, vec2(1, 1), vec2(24, 34), w);
    GameObject* glow = Rect(s, ct, "Glow", vec2(0.5f, 1), vec2(0, -170), vec2(760, 760));
    AddImage(*glow, "glow", vec4(1, 0.85f, 0.4f, 0.8f))->raycastTarget(false);
    GameObject* preview = Rect(s, ct, "Preview", vec2(0.5f, 1), vec2(0, -210), vec2(640, 640));
    // The item offer's units: 230 fill the preview's height (the setter's offsets and scale are
    // in these units).
    GameObject* holder = nullptr;
    GameObject* itemRoot = PreviewHolder(s, "Preview.ItemOffer", *preview, 230, 1, holder);
    // The processor's rotation offset turns this parent, the item turns inside it.
    GameObject* turned = s.CreateGameObject("Turned", &holder->transform());
    itemRoot->transform().SetParent(&turned->transform(), false);
    holder->SetActive(false);
    w->m_previewHolder = holder;
    w->m_itemRoot = itemRoot;
    engine::Button* unlock = MakeButton(s, ct, "Unlock", vec2(0.5f, 0), vec2(0, 70), vec2(620, 170),
                                        colors::kGreen, "GET IT", 70, [w] { w->UnlockSkin(); });
    Icon(s, &unlock->transform(), "Video", "video", vec2(0, 0.5f), vec2(30, 0), vec2(100));
    w->m_bntUnlock = &unlock->gameObject();
    return w;
}

}  // namespace uilayout
