/*
 * Builds the widget trees of the loading screen, the dialogs, the pause menu and the game-over
 * screen. A builder makes a root under the canvas, puts the window component on it where there is
 * one, hangs labels and buttons below, and stores pointers to the widgets the component must reach
 * later. Presses take one of two paths: some handlers capture the raw window pointer and call the
 * window, while continue, next and the pause menu's quit look up the hub when pressed. The
 * capturing buttons sit under the root that carries their window, so both belong to one tree.
 */
#include <string>

#include "content/layouts/Layouts.h"
#include "content/layouts/UiKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "profile/WndOfflineMoney.h"
#include "ui/UIProc.h"
#include "ui/Window.h"
#include "ui/WndGameOver.h"
#include "ui/WndQuit.h"
#include "ui/WndRateUS.h"
#include "ui/wndGameWin.h"
#include "ui/wndMessage.h"
#include "ui/wndSettings.h"

using namespace uikit;

namespace uilayout {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using glm::vec2;

// Read again at each press instead of being captured at build time, so these trees can be built
// before the hub has set Instance. The result may be null, and the handlers test it before use.
UIProc* Hub() {
    return UIProc::Instance;
}

// A dialog window: the dimmer as its root, the card in the middle.
template <class W>
W* Dialog(Scene& s, Transform* canvas, const std::string& name, const std::string& title, vec2 cardSize,
          GameObject*& card, const glm::vec4& band = colors::kPanelTop) {
    // The component goes on the dimmer root, not on the card, so the window's object covers both.
    // The card comes back through the reference parameter because the return value is already the
    // window. W does not appear in the parameters, so a call has to name it.
    GameObject* root = Overlay(s, canvas, name);
    W* w = root->AddComponent<W>();
    card = Card(s, &root->transform(), title, cardSize, vec2(0), band);
    return w;
}

// The round close button at the card's top-right corner.
engine::Button* CloseButton(Scene& s, GameObject* card, std::function<void()> onClick) {
    // The positive offsets move the button right and up from the corner, so it sticks out past the
    // card's edges.
    return RoundButton(s, &card->transform(), "Close", vec2(1, 1), vec2(24, 34), 110, colors::kRed, "close",
                       std::move(onClick));
}

}  // namespace

// Carries a bare Window: the tree has no buttons, and no pointers to its labels are kept.
Window* BuildLoading(Scene& s, Transform* canvas) {
    GameObject* root = Fill(s, canvas, "Loading");
    AddImage(*root,
             GradientSprite("loading", glm::vec4(0.36f, 0.22f, 0.7f, 1), glm::vec4(0.1f, 0.06f, 0.24f, 1)),
             colors::kWhite);
    auto* w = root->AddComponent<Window>();
    Label(s, &root->transform(), "Title", "LIFTOFF", 190, vec2(0.5f), vec2(0, 180), vec2(1000, 240),
          colors::kYellow);
    Icon(s, &root->transform(), "Rocket", "arrow_up", vec2(0.5f), vec2(0, -60), vec2(170));
    Label(s, &root->transform(), "Text", "LOADING...", 64, vec2(0.5f), vec2(0, -250), vec2(800, 90));
    return w;
}

wndMessage* BuildMessage(Scene& s, Transform* canvas) {
    GameObject* card = nullptr;
    auto* w = Dialog<wndMessage>(s, canvas, "Message", "MESSAGE", vec2(900, 620), card);
    // Starts empty and is reached later through m_text. The box takes 800 of the card's 900 width,
    // which leaves a margin of 50 on each side.
    w->m_text = Label(s, &card->transform(), "Text", "", 60, vec2(0.5f), vec2(0, 40), vec2(800, 260),
                      colors::kInk, false);
    MakeButton(s, &card->transform(), "OK", vec2(0.5f, 0), vec2(0, 50), vec2(420, 150), colors::kGreen, "OK",
               72, [w] { w->onClickOK(); })
        ->isDefault = true;
    return w;
}

// Returns the bare root because there is no window component here; both buttons therefore go to
// the hub, and whoever holds the root shows the menu with SetActive.
GameObject* BuildPauseMenu(Scene& s, Transform* canvas) {
    GameObject* root = Overlay(s, canvas, "Pause");
    GameObject* card = Card(s, &root->transform(), "PAUSED", vec2(860, 560));
    Label(s, &card->transform(), "Text", "The flight waits for you", 52, vec2(0.5f), vec2(0, 50),
          vec2(760, 120), colors::kInk, false);
    MakeButton(s, &card->transform(), "Continue", vec2(0.5f, 0), vec2(0, 60), vec2(560, 160), colors::kGreen,
               "CONTINUE", 72, [] {
                   if (UIProc* hub = Hub()) hub->onClickPauseContinue();
               });
    // Below the card, so the big button stays the one under the thumb.
    MakeButton(s, &root->transform(), "Quit", vec2(0.5f), vec2(0, -400), vec2(360, 120), colors::kRed, "QUIT",
               56, [] {
                   if (UIProc* hub = Hub()) hub->onClickPauseQuit();
               });
    // No window component looks after this tree, so it has to be switched off here, or it would be
    // on screen as soon as it is built.
    root->SetActive(false);
    return root;
}

// The title is the window class's own kQuestion, so the wording is changed there and not here.
WndQuit* BuildQuit(Scene& s, Transform* canvas) {
    GameObject* card = nullptr;
    auto* w = Dialog<WndQuit>(s, canvas, "Quit", WndQuit::kQuestion, vec2(860, 520), card);
    Transform* ct = &card->transform();
    Label(s, ct, "Text", "Your progress is saved.", 52, vec2(0.5f), vec2(0, 40), vec2(760, 100), colors::kInk,
          false);
    // The two buttons share a row: their positions are 400 apart and each is 340 wide, so 60 stays
    // free between them and the pair spans 740 of the card's 860.
    MakeButton(s, ct, "Yes", vec2(0.5f, 0), vec2(-200, 60), vec2(340, 150), colors::kRed, "YES", 68,
               [w] { w->onClickYes(); });
    MakeButton(s, ct, "No", vec2(0.5f, 0), vec2(200, 60), vec2(340, 150), colors::kGreen, "NO", 68,
               [w] { w->onClickNo(); });
    return w;
}

wndGameWin* BuildGameWin(Scene& s, Transform* canvas) {
    GameObject* card = nullptr;
    auto* w = Dialog<wndGameWin>(s, canvas, "GameWin", "WELL DONE", vec2(900, 900), card, colors::kGreen);
    Transform* ct = &card->transform();
    Icon(s, ct, "Cup", "cup", vec2(0.5f, 1), vec2(0, -190), vec2(200));
    w->m_txtComplete = Label(s, ct, "Complete", "LEVEL 1\nCOMPLETED!", 80, vec2(0.5f), vec2(0, -40),
                             vec2(800, 220), colors::kInk, false);
    MakeButton(s, ct, "Next", vec2(0.5f, 0), vec2(0, 200), vec2(560, 160), colors::kGreen, "NEXT", 76, [] {
        if (UIProc* hub = Hub()) hub->onClickNext();
    });
    engine::Button* social = MakeButton(s, ct, "Instagram", vec2(0.5f, 0), vec2(0, 50), vec2(560, 120),
                                        colors::kPink, "FOLLOW US", 52, [w] { w->onClickInstagram(); });
    // The whole object is stored, not the Button, so switching it off takes the caption along.
    w->m_instagram = &social->gameObject();
    return w;
}

// Calls Overlay directly instead of Dialog because this screen has no card: the picture frame and
// both coin buttons hang on the dimmer root, which gets its own tint with an alpha of 0.55.
WndGameOver* BuildGameOver(Scene& s, Transform* canvas) {
    GameObject* root = Overlay(s, canvas, "GameOver", glm::vec4(0.04f, 0.03f, 0.1f, 0.55f));
    auto* w = root->AddComponent<WndGameOver>();
    Transform* rt = &root->transform();

    // The picture frame with the distance in it.
    GameObject* bg = Rect(s, rt, "PolaroidBG", vec2(0.5f), vec2(0, 330), vec2(980, 900));
    // The glow shares the polaroid's centre at (0, 330) and is larger, 980 by 900 against 760 by
    // 640, so it shows 110 at each side and 130 above and below.
    AddImage(*bg, "glow", glm::vec4(1, 0.9f, 0.5f, 0.6f))->raycastTarget(false);
    w->m_polaroidBG = bg;
    GameObject* polaroid = Rect(s, rt, "Polaroid", vec2(0.5f), vec2(0, 330), vec2(760, 640));
    // One group on the parent lets the frame, the photo and all the labels fade together.
    polaroid->AddComponent<engine::CanvasGroup>();
    w->m_polaroid = polaroid;
    Transform* pt = &polaroid->transform();
    AddImage(*Fill(s, pt, "Frame"), "panel", colors::kPanel)->raycastTarget(false);
    // The insets leave 680 by 450 of the 760 by 640 polaroid. The deeper one at the bottom, 150,
    // keeps a strip free for the best-distance labels, which reach from 46 up to 116.
    GameObject* photo = Fill(s, pt, "Photo", vec2(40, 150), vec2(-40, -40));
    AddImage(*photo, GradientSprite("photo", glm::vec4(0.45f, 0.75f, 1, 1), glm::vec4(0.2f, 0.4f, 0.85f, 1)),
             colors::kWhite)
        ->raycastTarget(false);
    Label(s, &photo->transform(), "Caption", "DISTANCE", 48, vec2(0.5f, 1), vec2(0, -30), vec2(600, 60));
    w->m_txtScores =
        Label(s, &photo->transform(), "Scores", "", 150, vec2(0.5f), vec2(0, -20), vec2(640, 200));
    w->m_txtReason = Label(s, &photo->transform(), "Reason", "", 60, vec2(0.5f, 0), vec2(0, 50),
                           vec2(640, 80), colors::kRed);
    engine::Text* best =
        Label(s, pt, "Best", "0m.", 56, vec2(0.5f, 0), vec2(70, 46), vec2(420, 70), colors::kInk, false);
    Label(s, pt, "BestCaption", "BEST", 56, vec2(0.5f, 0), vec2(-190, 46), vec2(200, 70), colors::kPanelTop,
          false);
    w->m_txtBest = best;

    engine::Text* label =
        Label(s, rt, "NewRecord", "NEW BEST", 96, vec2(0.5f), vec2(0, 740), vec2(900, 130), colors::kYellow);
    w->m_newRecord = label;
    w->m_cup = &Icon(s, rt, "Cup", "cup", vec2(0.5f), vec2(300, 620), vec2(170))->gameObject();

    // The video button lands first and keeps pulsing; the plain one follows.
    engine::Button* x2 = MakeButton(s, rt, "CoinsX2", vec2(0.5f), vec2(0, -300), vec2(640, 190),
                                    colors::kGreen, "", 56, [w] { w->onClickCoinsGetX2(); });
    Icon(s, &x2->transform(), "Video", "video", vec2(0, 0.5f), vec2(34, 6), vec2(96));
    w->m_txtX = Label(s, &x2->transform(), "X", "X2", 80, vec2(0, 0.5f), vec2(150, 6), vec2(140, 110));
    // The coin's offset of -250 is the amount label's -30 less its width of 220, so the coin
    // stands directly left of that label's box.
    Icon(s, &x2->transform(), "Coin", "coin", vec2(1, 0.5f), vec2(-250, 6), vec2(84));
    w->m_txtCoinsX2 =
        Label(s, &x2->transform(), "Coins", "0", 76, vec2(1, 0.5f), vec2(-30, 6), vec2(220, 110));
    // Right alignment keeps the last digit in place, so a longer amount grows to the left.
    w->m_txtCoinsX2->alignment(engine::TextAnchor::MiddleRight);
    w->m_btnMoneyX2 = &x2->gameObject();

    engine::Button* plain = MakeButton(s, rt, "Coins", vec2(0.5f), vec2(0, -520), vec2(460, 150),
                                       colors::kBlue, "", 56, [w] { w->onClickCoinsGet(); });
    // The coin ends at 40 + 80 = 120 from the left edge, and the amount box begins at 460 - 40 -
    // 300 = 120, so the two meet without overlapping.
    Icon(s, &plain->transform(), "Coin", "coin", vec2(0, 0.5f), vec2(40, 5), vec2(80));
    w->m_txtCoins =
        Label(s, &plain->transform(), "Coins", "0", 68, vec2(1, 0.5f), vec2(-40, 5), vec2(300, 100));
    w->m_txtCoins->alignment(engine::TextAnchor::MiddleRight);
    w->m_btnMoney = &plain->gameObject();
    return w;
}

// Rating takes two steps: a star press reports a number from 1 to 5 to the window, and the
// separate RATE button confirms it.
WndRateUS* BuildRateUs(Scene& s, Transform* canvas) {
    GameObject* card = nullptr;
    auto* w = Dialog<WndRateUS>(s, canvas, "RateUs", "RATE US", vec2(920, 720), card, colors::kYellow);
    Transform* ct = &card->transform();
    Label(s, ct, "Text", "Do you enjoy the game?", 54, vec2(0.5f), vec2(0, 140), vec2(820, 90), colors::kInk,
          false);
    GameObject* stars = Rect(s, ct, "Stars", vec2(0.5f), vec2(0, 10), vec2(820, 150));
    for (int i = 0; i < 5; ++i) {
        // Names and ratings count from 1 while i counts from 0. For i = 0 this gives "Star1" at x
        // = -320, for i = 4 "Star5" at x = 320; a step of 160 with stars 140 wide leaves gaps of
        // 20.
        engine::Image* star =
            Icon(s, &stars->transform(), "Star" + std::to_string(i + 1), "star", vec2(0.5f),
                 vec2(-320.0f + 160.0f * static_cast<float>(i), 0), vec2(140), colors::kYellow);
        // The star image is the button's own target graphic, so it must take part in hit tests for
        // presses to reach it.
        star->raycastTarget(true);
        auto* b = star->gameObject().AddComponent<engine::Button>();
        b->targetGraphic(star);
        // i is captured by value, so each star keeps its own number; a reference would be left
        // dangling after the loop.
        b->onClick.AddListener([w, i] { w->onClickRate(i + 1); });
    }
    // The stars are added to this parent in rating order, so the child at index i stands for
    // rating i + 1. Keep the parent free of other children.
    w->m_stars = stars;
    engine::Button* rate = MakeButton(s, ct, "Rate", vec2(0.5f, 0), vec2(0, 50), vec2(500, 150),
                                      colors::kGreen, "RATE", 72, [w] { w->onClickRateUS(); });
    // Starts disabled, so no rating can be confirmed until the button is enabled through
    // m_btnRateUs.
    rate->interactable(false);
    w->m_btnRateUs = rate;
    CloseButton(s, card, [w] { w->onClickClose(); });
    return w;
}

// Texts hang from the card's top edge and buttons stand on its bottom edge, so a change of card
// height alters the space between the two groups.
WndOfflineMoney* BuildOfflineMoney(Scene& s, Transform* canvas) {
    GameObject* card = nullptr;
    auto* w = Dialog<WndOfflineMoney>(s, canvas, "OfflineMoney", "WELCOME BACK", vec2(920, 980), card,
                                      colors::kTeal);
    Transform* ct = &card->transform();
    Label(s, ct, "Text", "Earned while you were away", 50, vec2(0.5f, 1), vec2(0, -190), vec2(820, 80),
          colors::kInk, false);
    Icon(s, ct, "Coin", "coin", vec2(0.5f, 1), vec2(-170, -300), vec2(130));
    w->m_MoneyText =
        Label(s, ct, "Amount", "0", 120, vec2(0.5f, 1), vec2(80, -290), vec2(420, 150), colors::kYellow);

    engine::Button* x2 = MakeButton(s, ct, "MoneyX2", vec2(0.5f, 0), vec2(0, 250), vec2(640, 190),
                                    colors::kGreen, "", 56, [w] { w->onClickGetMoneysX2(); });
    Icon(s, &x2->transform(), "Video", "video", vec2(0, 0.5f), vec2(34, 6), vec2(96));
    w->m_xText = Label(s, &x2->transform(), "X", "X2", 80, vec2(0, 0.5f), vec2(150, 6), vec2(140, 110));
    w->m_X2MoneyText =
        Label(s, &x2->transform(), "Money", "0", 76, vec2(1, 0.5f), vec2(-30, 6), vec2(280, 110));
    w->m_X2MoneyText->alignment(engine::TextAnchor::MiddleRight);
    GameObject* wait = Rect(s, &x2->transform(), "Wait", vec2(1, 1), vec2(30, 30), vec2(100));
    AddImage(*wait, "circle", colors::kOrange)->raycastTarget(false);
    FillLabel(s, &wait->transform(), "Text", "...", 48);
    // The badge is a child of the video button, so it disappears along with it, yet it can also be
    // switched alone through m_imgWait.
    w->m_imgWait = wait;
    w->m_btnMoneyX2 = x2;

    w->m_btnMoney = MakeButton(s, ct, "Money", vec2(0.5f, 0), vec2(0, 60), vec2(460, 150), colors::kBlue,
                               "TAKE", 68, [w] { w->onClickGetMoneys(); });
    // The plain button is the default one, not the video button above it.
    w->m_btnMoney->isDefault = true;
    return w;
}

// Both toggles are worded as "OFF", so a toggle that is on means the sound or vibration is off.
wndSettings* BuildSettings(Scene& s, Transform* canvas) {
    GameObject* card = nullptr;
    auto* w = Dialog<wndSettings>(s, canvas, "Settings", "SETTINGS", vec2(900, 1100), card);
    Transform* ct = &card->transform();
    w->m_sfxMute = MakeToggle(s, ct, "Sound", vec2(0, 270), "SOUND OFF");
    w->m_vibroMute = MakeToggle(s, ct, "Vibration", vec2(0, 120), "VIBRATION OFF");
    // The start values are set before the listeners are added and without notifying, so building
    // the window does not count as a press on either toggle.
    w->m_sfxMute->SetIsOnWithoutNotify(false);
    w->m_vibroMute->SetIsOnWithoutNotify(false);
    // The new value is dropped because onClickMute and onClickVibro take no argument.
    w->m_sfxMute->onValueChanged.AddListener([w](bool) { w->onClickMute(); });
    w->m_vibroMute->onValueChanged.AddListener([w](bool) { w->onClickVibro(); });
    MakeButton(s, ct, "RateUs", vec2(0.5f), vec2(0, -60), vec2(620, 140), colors::kYellow, "RATE US", 60,
               [w] { w->onClickRateUS(); });
    MakeButton(s, ct, "Privacy", vec2(0.5f), vec2(0, -220), vec2(620, 140), colors::kBlue, "PRIVACY", 60,
               [w] { w->onClickGDPR(); });
    w->m_btnConsentCMP = &MakeButton(s, ct, "PrivacyOptions", vec2(0.5f), vec2(0, -380), vec2(620, 140),
                                     colors::kGrey, "PRIVACY OPTIONS", 52, [w] { w->onClickCMP(); })
                              ->gameObject();
    // Closing calls Hide on the window directly; there is no separate close handler as in the
    // rating dialog.
    CloseButton(s, card, [w] { w->Hide(); });
    return w;
}

namespace {}  // namespace

}  // namespace uilayout
