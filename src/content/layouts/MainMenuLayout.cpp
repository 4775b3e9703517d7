/*
 * Builds the main menu as one column under the canvas: balances and record at the top, a
 * double-diamonds offer, four upgrade buttons, a bottom bar, and a workshop panel parked below the
 * screen. Small helpers create the repeated pieces, and BuildMainMenu copies the resulting
 * pointers into WndMainMenu, WndMerge, HatMenu and BtnX2Diamonds, which work on the widgets from
 * then on. Handlers for the menu, the offer and the buy buttons capture their component, while
 * those that need the hub or the hat selector look up a global instance when pressed and do
 * nothing if it is missing.
 */
#include <string>

#include "content/layouts/Layouts.h"
#include "content/layouts/UiKit.h"
#include "cosmetics/HatMenu.h"
#include "cosmetics/WndShopNewSkins.h"
#include "fx/EffectProc.h"
#include "fx/FxScaleLoop.h"
#include "merge/WndMerge.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/WndAchievements.h"
#include "ui/UIProc.h"
#include "ui/WndMainMenu.h"
#include "world/BtnX2Diamonds.h"

using namespace uikit;

namespace uilayout {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using glm::vec2;

// One upgrade button of the middle row.
struct Upgrade {
    // These are plain pointers into the scene tree. The struct owns nothing and serves to carry
    // the parts of one button from MakeUpgrade to the menu's fields.
    engine::Button* button;
    engine::CanvasGroup* group;
    engine::Text* level;
    engine::Text* price;
    // The coin and the video icon share one place in the price row, so just one of them should be
    // active at a time.
    GameObject* coin;
    GameObject* video;
};

// Builds a button without a press handler; BuildMainMenu adds the listeners once all four exist.
// The title, icon and level hang from the top edge, and the price row stands on the bottom edge.
Upgrade MakeUpgrade(Scene& s, Transform* row, const std::string& name, float x, const glm::vec4& color,
                    const std::string& title, const char* icon) {
    Upgrade u{};
    u.button = MakeButton(s, row, name, vec2(0.5f), vec2(x, 0), vec2(240, 320), color);
    Transform* t = &u.button->transform();
    // The group sits on the button's own object, so fading it takes the background, texts and
    // price row along.
    u.group = u.button->gameObject().AddComponent<engine::CanvasGroup>();
    Label(s, t, "Title", title, 44, vec2(0.5f, 1), vec2(0, -22), vec2(220, 56));
    Icon(s, t, "Icon", icon, vec2(0.5f, 1), vec2(0, -82), vec2(96, 96));
    u.level = Label(s, t, "Level", "lvl 1", 40, vec2(0.5f, 1), vec2(0, -182), vec2(220, 50));
    GameObject* priceRow = Rect(s, t, "Price", vec2(0.5f, 0), vec2(0, 22), vec2(216, 66));
    AddImage(*priceRow, "bar", glm::vec4(0, 0, 0, 0.3f))->raycastTarget(false);
    u.coin =
        &Icon(s, &priceRow->transform(), "Coin", "coin", vec2(0, 0.5f), vec2(2, 0), vec2(62))->gameObject();
    u.video =
        &Icon(s, &priceRow->transform(), "Video", "video", vec2(0, 0.5f), vec2(2, 0), vec2(62))->gameObject();
    // The coin is the start state; showing the video means switching the coin off as well, since
    // both occupy the same spot.
    u.video->SetActive(false);
    u.price = Label(s, &priceRow->transform(), "Text", "0", 42, vec2(1, 0.5f), vec2(-12, 0), vec2(140, 60));
    // The price is right-aligned, so longer numbers grow left, towards the icon.
    u.price->alignment(engine::TextAnchor::MiddleRight);
    return u;
}

// A round button of the bottom bar with its caption below.
engine::Button* BarButton(Scene& s, Transform* bar, const std::string& name, float x, float diameter,
                          const glm::vec4& color, const char* icon, const std::string& caption,
                          std::function<void()> onClick) {
    // The offset of 64 makes room for the caption, which starts 58 below the button and so stays 6
    // above the bar's lower edge. Callers that pass nullptr as the icon put their own picture on
    // the returned button.
    engine::Button* b =
        RoundButton(s, bar, name, vec2(0.5f, 0), vec2(x, 64), diameter, color, icon, std::move(onClick));
    // The caption box is 40 wider than the button: 210 for a diameter of 170, 250 for the larger
    // workshop button.
    Label(s, &b->transform(), "Caption", caption, 36, vec2(0.5f, 0), vec2(0, -58), vec2(diameter + 40, 50));
    return b;
}

// A small red "NEW" badge at the top right of a button.
GameObject* NewBadge(Scene& s, Transform* parent, const std::string& name, const std::string& text) {
    // The offsets push the badge out past the parent's corner. It comes back active, so a caller
    // that wants it hidden at first has to switch it off.
    GameObject* badge = Rect(s, parent, name, vec2(1, 1), vec2(26, 18), vec2(120, 56));
    AddImage(*badge, "bar", colors::kRed)->raycastTarget(false);
    FillLabel(s, &badge->transform(), "Text", text, 34);
    return badge;
}

// The cup wiggles while a prize waits: a short shake, then a rest.
void AddCupAnimation(GameObject& cup) {
    engine::AnimationClip clip;
    clip.name = "Wiggle";
    clip.length = 1.4f;
    engine::AnimationClip::Track track;
    track.bone = "";
    // Positions are left out of the track, so the clip turns and scales the cup but leaves its
    // place to the layout.
    track.hasPosition = false;
    track.hasScale = true;
    // Turns degrees into a rotation about the z axis, the one that faces the viewer, and uses the
    // same scale on all three axes so the cup is not distorted.
    auto key = [](float t, float angle, float scale) {
        engine::AnimationClip::Key k;
        k.time = t;
        k.rotation = glm::angleAxis(glm::radians(angle), glm::vec3(0, 0, 1));
        k.scale = glm::vec3(scale);
        return k;
    };
    // The shake runs from 0 to 0.48 s, swinging to 14, -14 and 10 degrees; the last two keys are
    // equal, which gives 0.92 s of rest up to the clip's length of 1.4. The first and last keys
    // match, so a repeat shows no jump. The resting scale of 1.3 equals the scale BuildMainMenu
    // gives the cup; change both together, or the cup changes size when the animation starts.
    track.keys = {key(0, 0, 1.3f),      key(0.12f, 14, 1.45f), key(0.24f, -14, 1.45f),
                  key(0.36f, 10, 1.4f), key(0.48f, 0, 1.3f),   key(1.4f, 0, 1.3f)};
    clip.tracks.push_back(track);
    auto* animator = cup.AddComponent<engine::Animator>();
    animator->AddState("Wiggle", clip, true);
    // Starts disabled, so the cup stands still until the animator is switched on.
    animator->enabled(false);
}

// Folds two cases into one null result, a missing hub and a hub whose menu is not set, so the
// caller needs a single test.
WndMainMenu* Menu() {
    return UIProc::Instance ? UIProc::Instance->m_mainMenu : nullptr;
}

}  // namespace

// Builds the sections from top to bottom and fills the fields of WndMainMenu along the way. The
// settings window is stored as given, with no null test.
WndMainMenu* BuildMainMenu(Scene& s, Transform* canvas, wndSettings* settings) {
    // The menu column keeps the portrait width and the full height of the screen.
    GameObject* root = s.CreateGameObject("MainMenu", canvas);
    auto* rt = engine::RectTransform::Of(*root);
    // Both anchors have x = 0.5, so the width comes from sizeDelta alone; in y they span 0 to 1,
    // so a sizeDelta of 0 means exactly the parent's height.
    rt->SetAnchors(vec2(0.5f, 0), vec2(0.5f, 1));
    rt->sizeDelta(vec2(kReference.x, 0));
    rt->anchoredPosition(vec2(0));
    auto* menu = root->AddComponent<WndMainMenu>();
    menu->m_settings = settings;
    Transform* r = &root->transform();

    // Top bar: balances, settings, best distance.
    GameObject* top = Rect(s, r, "Top", vec2(0.5f, 1), vec2(0), vec2(kReference.x, 420));
    menu->m_topMenu = engine::RectTransform::Of(*top);
    Transform* tt = &top->transform();
    // The coin counter covers 70 to 400 and the diamond counter starts at 470, so 70 stays free
    // between them.
    menu->m_coinsText = Counter(s, tt, "Coins", "coin", vec2(0, 1), vec2(70, -50), vec2(330, 100));
    menu->m_diamondsText = Counter(s, tt, "Diamonds", "diamond", vec2(0, 1), vec2(470, -50), vec2(280, 100));
    RoundButton(s, tt, "Settings", vec2(1, 1), vec2(-36, -40), 124, colors::kPurple, "gear",
                [menu] { menu->onClickSettings(); });
    Label(s, tt, "BestCaption", "BEST", 52, vec2(0.5f, 1), vec2(0, -200), vec2(500, 64), colors::kYellow);
    menu->m_recordText = Label(s, tt, "Record", "0m", 120, vec2(0.5f, 1), vec2(0, -262), vec2(800, 140));

    // The double-diamonds offer on the right, under the top bar.
    {
        GameObject* x2 = Rect(s, r, "X2Diamonds", vec2(1, 1), vec2(-30, -440), vec2(250, 150));
        // The offer component sits on a holder and the button is a child of equal size, so the
        // button can be switched off while the object with the component stays active.
        auto* offer = x2->AddComponent<BtnX2Diamonds>();
        engine::Button* b =
            MakeButton(s, &x2->transform(), "Button", vec2(0.5f), vec2(0), vec2(250, 150), colors::kTeal);
        // MakeButton got no handler above, so the press is connected here, after the offer
        // component exists.
        b->onClick.AddListener([offer] { offer->OnClickX2Diamonds(); });
        Icon(s, &b->transform(), "Icon", "diamond", vec2(0, 0.5f), vec2(10, 12), vec2(90));
        Label(s, &b->transform(), "X2", "x2", 64, vec2(1, 0.5f), vec2(-18, 14), vec2(120, 80));
        offer->m_timeLeft =
            Label(s, &b->transform(), "TimeLeft", "FOR 5 MIN", 32, vec2(0.5f, 0), vec2(0, 14), vec2(220, 40));
        menu->m_btnX2Diamonds = offer;
    }

    // Hint for the tap that starts the run (the touch itself goes to the game below).
    {
        engine::Text* hint =
            Label(s, r, "TapToPlay", "TAP TO PLAY", 88, vec2(0.5f, 0), vec2(0, 720), vec2(900, 120));
        // The effect is attached to the hint's own object, so the pulse leaves the rest of the
        // menu alone.
        EffectProc::GetProc(&hint->gameObject())->Add<FxScaleLoop>(1.0f, 1.08f, 3.0f);
    }

    // Middle: the four upgrade buttons.
    GameObject* middle = Rect(s, r, "Middle", vec2(0.5f, 0), vec2(0, 340), vec2(kReference.x, 330));
    menu->m_middleMenu = middle;
    Transform* mt = &middle->transform();
    // The four positions are 260 apart and the buttons 240 wide, which leaves gaps of 20. The row
    // runs from -510 to 510, so a fifth button would need new positions and not just another call.
    const Upgrade jump = MakeUpgrade(s, mt, "FirstJump", -390, colors::kOrange, "JUMP", "arrow_up");
    const Upgrade speed = MakeUpgrade(s, mt, "ForwardVelocity", -130, colors::kBlue, "ROCKET", "arrow_right");
    const Upgrade cash = MakeUpgrade(s, mt, "Cash", 130, colors::kGreen, "CASH", "coin");
    const Upgrade chute = MakeUpgrade(s, mt, "Parachute", 390, colors::kPurple, "PARACHUTE", "arrow_down");
    // The field names do not follow the button names: jump goes to m_buttonStart, speed to
    // m_buttonJetPack, and cash to m_buttonOffline although its group is m_groupCash. Each block
    // below keeps the order jump, speed, cash, chute; a swapped pair would still compile, as the
    // types are the same.
    menu->m_buttonStart = jump.button;
    menu->m_buttonJetPack = speed.button;
    menu->m_buttonOffline = cash.button;
    menu->m_buttonParachute = chute.button;
    menu->m_groupStart = jump.group;
    menu->m_groupJetPack = speed.group;
    menu->m_groupCash = cash.group;
    menu->m_groupParachute = chute.group;
    menu->m_firstJumpDistanceText = jump.level;
    menu->m_forwardVelocityText = speed.level;
    menu->m_cashText = cash.level;
    menu->m_parachuteText = chute.level;
    menu->m_txtFirstJumpDistancePrice = jump.price;
    menu->m_txtForwardVelocityPrice = speed.price;
    menu->m_txtCashPrice = cash.price;
    menu->m_txtParashutePrice = chute.price;
    menu->m_imgFirstJumpCoin = jump.coin;
    menu->m_imgForwardVelocityCoin = speed.coin;
    menu->m_imgCashCoin = cash.coin;
    menu->m_imgParachuteCoin = chute.coin;
    menu->m_imgFirstJumpVideo = jump.video;
    menu->m_imgForwardVelocityVideo = speed.video;
    menu->m_imgCashVideo = cash.video;
    menu->m_imgParachuteVideo = chute.video;
    // The handlers capture the menu pointer by value, not the local Upgrade structs, which are
    // gone when this function returns.
    jump.button->onClick.AddListener([menu] { menu->OnClickFirstJumpUpgrade(); });
    speed.button->onClick.AddListener([menu] { menu->OnClickForwardVelocityUpgrade(); });
    cash.button->onClick.AddListener([menu] { menu->OnClickCashUpgrade(); });
    chute.button->onClick.AddListener([menu] { menu->OnClickParachuteUpgrade(); });

    // Bottom bar: store, new skins, workshop, achievements, hats. It fades while the workshop
    // is open, through its canvas group (the bar itself draws nothing).
    GameObject* bottom = Rect(s, r, "Bottom", vec2(0.5f, 0), vec2(0, 20), vec2(kReference.x, 260));
    bottom->AddComponent<engine::CanvasGroup>();
    menu->m_bottomMenu = engine::RectTransform::Of(*bottom);
    Transform* bt = &bottom->transform();

    engine::Button* shop = BarButton(s, bt, "Shop", -400, 170, colors::kPink, nullptr, "SHOP", [] {
        if (UIProc::Instance) UIProc::Instance->OnClickOpenStore(true);
    });
    {
        GameObject* holder = Rect(s, &shop->transform(), "ShopIcon", vec2(0.5f), vec2(0), vec2(170));
        // The picture is laid out at 170 and shrunk by its holder to 170 * 0.65 = 110.5, so its
        // sprite can be replaced without touching the size on screen.
        holder->transform().localScale(glm::vec3(0.65f));
        engine::Image* picture =
            AddImage(*Rect(s, &holder->transform(), "Picture", vec2(0.5f), vec2(0), vec2(170)), "star",
                     colors::kWhite);
        // Keeps the proportions of whatever sprite m_imgShopItem is given, within the square box.
        picture->preserveAspect(true);
        picture->raycastTarget(false);
        menu->m_imgShopItem = picture;
        // Hung on the button and not on the scaled holder, so the badge keeps its full size.
        menu->m_imgNewItem = NewBadge(s, &shop->transform(), "New", "NEW");
    }
    menu->m_btnShop = &shop->gameObject();
    menu->m_btnShopNew = &BarButton(s, bt, "ShopNew", -200, 170, colors::kTeal, "crown", "SKINS", [] {
                              // Both pointers are tested at press time because the skins window
                              // may not have been set on the hub when the menu is built.
                              if (UIProc::Instance && UIProc::Instance->m_wndShopNewSkins)
                                  UIProc::Instance->m_wndShopNewSkins->Show(true);
                          })->gameObject();

    engine::Button* workshop = BarButton(s, bt, "Workshop", 0, 210, colors::kOrange, "plus", "GARAGE",
                                         [menu] { menu->onClickMergeShow(); });
    menu->m_mergeButton = &workshop->gameObject();
    menu->m_mergeNotice = NewBadge(s, &workshop->transform(), "Notice", "PART!");
    // Hidden until the menu switches it on through m_mergeNotice.
    menu->m_mergeNotice->SetActive(false);

    engine::Button* achievements =
        BarButton(s, bt, "Achievements", 200, 170, colors::kYellow, nullptr, "GOALS", [] {
            if (UIProc::Instance && UIProc::Instance->m_wndAchievements)
                UIProc::Instance->m_wndAchievements->Show(true);
        });
    {
        GameObject* cup = Rect(s, &achievements->transform(), "Cup", vec2(0.5f), vec2(0), vec2(80));
        // The 80 wide cup shows at 80 * 1.3 = 104. The wiggle clip sets the scale outright, so its
        // resting keys repeat this 1.3.
        cup->transform().localScale(glm::vec3(1.3f));
        AddImage(*cup, "cup", colors::kWhite)->raycastTarget(false);
        AddCupAnimation(*cup);
        menu->m_imgCup = cup;
        menu->m_txtNewAchievement = NewBadge(s, &achievements->transform(), "New", "NEW!");
        menu->m_txtNewAchievement->SetActive(false);
    }
    menu->m_btnAchievement = &achievements->gameObject();

    // The hat selector sits on its button (it cycles the owned hats).
    engine::Button* hat = BarButton(s, bt, "Hat", 400, 170, colors::kBlue, nullptr, "HATS", [] {
        // Goes through HatMenu::Instance because the selector component is added to this button
        // only after the handler has been made.
        if (HatMenu::Instance) HatMenu::Instance->onClickChangeHat();
    });
    {
        auto* selector = hat->gameObject().AddComponent<HatMenu>();
        engine::Image* icon = AddImage(
            *Rect(s, &hat->transform(), "NextHat", vec2(0.5f), vec2(0, 4), vec2(118)), "hat", colors::kWhite);
        icon->preserveAspect(true);
        // The picture lies over the button, so it is taken out of hit tests to let the button
        // receive the press; the badge images are treated the same way.
        icon->raycastTarget(false);
        selector->m_imgHat = icon;
        GameObject* count = Rect(s, &hat->transform(), "Count", vec2(1, 1), vec2(20, 14), vec2(130, 52));
        AddImage(*count, "bar", colors::kInk)->raycastTarget(false);
        selector->m_txtHats = FillLabel(s, &count->transform(), "Text", "1 / 1", 32);
    }
    menu->m_btnHat = &hat->gameObject();

    // The merge workshop panel waits below the screen and slides up when opened. The board
    // (3D, in front of the camera) shows over its upper part, which also keeps presses on the
    // board away from the road below; the buttons sit along its lower edge.
    {
        // The panel is 790 high and starts at -900, so its top edge lies at -110, out of view. The
        // close button rises 30 above that edge and still stays below the screen. A taller panel
        // needs a lower start.
        GameObject* panel = Rect(s, r, "Merge", vec2(0.5f, 0), vec2(0, -900), vec2(1040, 790));
        auto* merge = panel->AddComponent<WndMerge>();
        merge->m_prices = {0, 20, 30, 45, 60, 80, 100};
        merge->m_maxPriceStep = 25;
        Transform* pt = &panel->transform();
        // Unlike the decorative images, this one is not taken out of hit tests: it is the surface
        // that catches presses on the panel.
        AddImage(*Fill(s, pt, "Back"), "panel", glm::vec4(0.98f, 0.93f, 0.82f, 0.97f));

        engine::Button* diamonds = MakeButton(s, pt, "Diamonds", vec2(0, 0), vec2(40, 34), vec2(280, 140),
                                              colors::kTeal, "", 56, [] {
                                                  if (UIProc::Instance)
                                                      UIProc::Instance->OnClickOpenStore(true);
                                              });
        Icon(s, &diamonds->transform(), "Icon", "diamond", vec2(0, 0.5f), vec2(16, 0), vec2(86));
        merge->m_diamondsText =
            Label(s, &diamonds->transform(), "Count", "0", 54, vec2(1, 0.5f), vec2(-20, 0), vec2(160, 70));
        merge->m_diamondsText->alignment(engine::TextAnchor::MiddleRight);
        merge->m_buttonBuyDiamonds = &diamonds->gameObject();

        // The diamonds button ends at 40 + 280 = 320 and this one begins at 1040 - 40 - 560 = 440,
        // so 120 stays free between them on the lower edge.
        engine::Button* buy = MakeButton(s, pt, "Buy", vec2(1, 0), vec2(-40, 34), vec2(560, 140),
                                         colors::kGreen, "", 56, [merge] { merge->onClickBuy(); });
        Label(s, &buy->transform(), "Caption", "NEW PART", 50, vec2(0, 0.5f), vec2(28, 0), vec2(280, 70));
        GameObject* price = Rect(s, &buy->transform(), "Price", vec2(1, 0.5f), vec2(-18, 0), vec2(230, 100));
        AddImage(*price, "bar", glm::vec4(0, 0, 0, 0.28f))->raycastTarget(false);
        Icon(s, &price->transform(), "Diamond", "diamond", vec2(0, 0.5f), vec2(8, 0), vec2(70));
        merge->m_priceText =
            Label(s, &price->transform(), "Text", "0", 50, vec2(1, 0.5f), vec2(-14, 0), vec2(130, 70));
        merge->m_priceText->alignment(engine::TextAnchor::MiddleRight);
        // The price row and the video icon are stored separately so the window can switch between
        // paying with diamonds and watching a video; the video starts hidden.
        merge->m_priceGO = price;
        GameObject* video =
            &Icon(s, &buy->transform(), "Video", "video", vec2(0.5f, 1), vec2(40, 30), vec2(84))
                 ->gameObject();
        video->SetActive(false);
        merge->m_adsGO = video;
        merge->m_buyButton = buy;

        // Has the same place and size as the buy button and covers it exactly, so the two should
        // not be active together.
        engine::Button* free =
            MakeButton(s, pt, "Free", vec2(1, 0), vec2(-40, 34), vec2(560, 140), colors::kOrange, "FREE PART",
                       60, [merge] { merge->onClickBuyFree(); });
        merge->m_buyButtonFree = free;

        engine::Button* close =
            RoundButton(s, pt, "Close", vec2(1, 1), vec2(20, 30), 110, colors::kRed, "close", [] {
                // Closing goes through the main menu and not WndMerge, the counterpart of
                // onClickMergeShow on the workshop button.
                if (WndMainMenu* m = Menu()) m->onClickMergeHide(false);
            });
        merge->m_btnClose = &close->gameObject();

        // The tutorial's hints: take the free part, then drag it up onto the bike.
        GameObject* tap = Rect(s, pt, "TutorTap", vec2(1, 0), vec2(-40, 190), vec2(560, 150));
        // The hint has the same width and right offset as the free button. Its lower edge at 190
        // clears the button's top, 34 + 140 = 174, by 16.
        Label(s, &tap->transform(), "Text", "TAKE YOUR FIRST PART", 46, vec2(0.5f, 1), vec2(0, 0),
              vec2(560, 60), colors::kInk, false);
        Icon(s, &tap->transform(), "Finger", "finger", vec2(0.5f, 0), vec2(0, -10), vec2(90));
        tap->SetActive(false);
        GameObject* swipe = Rect(s, pt, "TutorSwipe", vec2(0.5f, 1), vec2(0, 240), vec2(900, 220));
        // This hint lies above the panel: its top is 240 over the panel's top edge and it is 220
        // high, so it ends 20 above that edge.
        Label(s, &swipe->transform(), "Text", "DRAG THE PART UP ONTO YOUR BIKE", 50, vec2(0.5f, 0),
              vec2(0, 0), vec2(900, 70));
        Icon(s, &swipe->transform(), "Arrow", "arrow_up", vec2(0.5f, 0), vec2(0, 80), vec2(120));
        swipe->SetActive(false);

        // The panel itself stays active below the screen while its four buttons start switched
        // off. WndMerge holds a pointer to each of them, so they can be turned on again when the
        // workshop opens; a new button on the panel needs both a field and a place in this list.
        for (GameObject* go :
             {&diamonds->gameObject(), &buy->gameObject(), &free->gameObject(), &close->gameObject()})
            go->SetActive(false);
        menu->m_merge = merge;
    }
    return menu;
}

}  // namespace uilayout
