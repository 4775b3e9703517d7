/*
 * Builds the goals screen: a card with two counters, a scrolling list of ladder buttons and two
 * hidden flying prizes, all parented under one overlay object. The window component is created
 * first so that callbacks can hold it, and its fields are filled as the parts appear. Each entry
 * of the ladder table becomes one button carrying its own ladder data, and a click goes to that
 * button's component rather than to the window. The row size and gap constants place the rows here
 * and also give the window its figures for the length of the list.
 */
#include <string>

#include "content/AchievementLadders.h"
#include "content/layouts/Layouts.h"
#include "content/layouts/UiKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "profile/BtnAchievements.h"
#include "profile/WndAchievements.h"

using namespace uikit;

namespace uilayout {
namespace {

using engine::GameObject;
using engine::Scene;
using engine::Transform;
using glm::vec2;

// The list is inset 30 from both sides of the card, which leaves 900 of its 960 width, so an 880
// wide row keeps 10 free on either side. Change the card and row widths together.
constexpr vec2 kCardSize{960, 1500};
constexpr vec2 kRowSize{880, 230};
constexpr float kRowGap = 20;  // between two rows; a row and its gap make the button distance
constexpr float kTopPadding = 16;
constexpr const char* kFlyingCoin = "AchievementCoin";
constexpr const char* kFlyingDiamond = "AchievementDiamond";

// A flying prize: a coin or diamond picture that never catches the pointer.
const engine::Template* FlyingPrize(Scene& s, const char* name, const char* sprite) {
    // Registered at first use and reused afterwards, so building the screen again in the same
    // scene adds no second template under this name. The builder keeps the two raw character
    // pointers and runs later, at each instantiation, so callers must pass strings that live as
    // long as the template, such as literals.
    if (const engine::Template* t = s.FindTemplate(name)) return t;
    s.RegisterTemplate({name, [sprite, name](Scene& sc) {
                            GameObject* go = sc.CreateGameObject(name);
                            engine::RectTransform::Of(*go)->Place(vec2(0.5f), vec2(0), vec2(96));
                            AddImage(*go, sprite, colors::kWhite)->raycastTarget(false);
                            return go;
                        }});
    return s.FindTemplate(name);
}

// A counter pill at the top of the card; returns its number label.
engine::Text* CardCounter(Scene& s, Transform* card, const std::string& name, const char* icon, float x) {
    return Counter(s, card, name, icon, vec2(0.5f, 1), vec2(x, -190), vec2(370, 100));
}

// Makes one row: the button itself is the row's background, and the component added to it receives
// the pictures, labels and ladder data. The y is measured from the top of the content, so rows
// further down have more negative values.
BtnAchievements* LadderButton(Scene& s, Transform* content, const content::AchievementLadder& ladder,
                              float y) {
    const std::string name = std::string("Ladder_") + BtnAchievements::KindName(ladder.kind);
    engine::Button* button =
        MakeButton(s, content, name, vec2(0.5f, 1), vec2(0, y), kRowSize, glm::vec4(0.94f, 0.93f, 1.0f, 1));
    // A ladder in progress stays readable: a soft grey, not the faded default.
    button->disabledColor = glm::vec4(0.84f, 0.83f, 0.9f, 1);
    auto* b = button->gameObject().AddComponent<BtnAchievements>();
    Transform* bt = &button->transform();

    // The decorations on the button ignore the pointer, so a press on them reaches the row.
    GameObject* disc = Rect(s, bt, "Disc", vec2(0, 0.5f), vec2(28, 4), vec2(160));
    AddImage(*disc, "circle", ladder.color)->raycastTarget(false);
    b->m_imgIcon = Icon(s, &disc->transform(), "Icon", ladder.icon, vec2(0.5f), vec2(0), vec2(100));
    b->m_imgIconForButton = ladder.icon;

    engine::Text* goal =
        Label(s, bt, "Goal", "", 46, vec2(0, 1), vec2(206, -24), vec2(490, 112), colors::kInk, false);
    goal->alignment(engine::TextAnchor::MiddleLeft);
    b->m_txtAchievementGoal = goal;

    GameObject* track = Rect(s, bt, "Bar", vec2(0, 0), vec2(210, 34), vec2(450, 46));
    AddImage(*track, "bar", glm::vec4(0.8f, 0.79f, 0.88f, 1))->raycastTarget(false);
    engine::Image* fill = AddImage(*Fill(s, &track->transform(), "Fill"), "bar", b->m_colorFill);
    // Filled from the left, the bar shows a fraction by revealing part of its picture; its
    // rectangle keeps the full width of the track.
    fill->type(engine::Image::Type::Filled);
    fill->fillMethod(engine::Image::FillMethod::Horizontal);
    fill->fillOrigin(engine::Image::OriginHorizontal::Left);
    fill->raycastTarget(false);
    b->m_imgFillOpenedFactor = fill;

    // The prize: its symbol over the amount ("x 500", or "MAX").
    b->m_imgCoin = &Icon(s, bt, "Coin", "coin", vec2(1, 0.5f), vec2(-90, 40), vec2(84))->gameObject();
    // Coin and diamond stand on the same spot, so only one may be visible at a time. The choice is
    // not made here.
    b->m_imgDiamont =
        &Icon(s, bt, "Diamond", "diamond", vec2(1, 0.5f), vec2(-90, 40), vec2(84))->gameObject();
    b->m_txtAchievementPrize =
        Label(s, bt, "Prize", "", 50, vec2(1, 0.5f), vec2(-26, -50), vec2(180, 70), colors::kInk, false);

    b->m_achievement = ladder.kind;
    b->m_prize = ladder.prize;
    b->m_achievmentLevels = ladder.levels;
    // The listener holds a raw pointer, which is sound because the component sits on the same
    // object as the button that calls it.
    button->onClick.AddListener([b] { b->OnClickGetPrize(); });
    return b;
}

}  // namespace

WndAchievements* BuildAchievements(Scene& s, Transform* canvas) {
    GameObject* root = Overlay(s, canvas, "Achievements");
    auto* w = root->AddComponent<WndAchievements>();
    GameObject* card = Card(s, &root->transform(), "GOALS", kCardSize, vec2(0, -20), colors::kYellow);
    Transform* ct = &card->transform();
    RoundButton(s, ct, "Close", vec2(1, 1), vec2(24, 34), 110, colors::kRed, "close", [w] { w->Hide(); });

    w->m_txtCoins = CardCounter(s, ct, "Coins", "coin", -200);
    w->m_txtDiamonds = CardCounter(s, ct, "Diamonds", "diamond", 200);
    // The whole pill is reached through its number label, so the label must stay a direct child of
    // the pill. With another level between them, the scale below would shrink the wrong object.
    w->m_coinRoot = &w->m_txtCoins->transform().parent()->gameObject();
    w->m_diamondRoot = &w->m_txtDiamonds->transform().parent()->gameObject();
    // A landing prize pops a counter wide and lets it settle at 0.9, its size at rest.
    w->m_coinRoot->transform().localScale(glm::vec3(0.9f));
    w->m_diamondRoot->transform().localScale(glm::vec3(0.9f));

    // The scroll view under the counters; its content grows with the ladders.
    GameObject* view = Fill(s, ct, "List", vec2(30, 30), vec2(-30, -260));
    AddImage(*view, "panel", glm::vec4(0.88f, 0.87f, 0.95f, 1));
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;
    GameObject* content = s.CreateGameObject("Content", &view->transform());
    auto* crt = engine::RectTransform::Of(*content);
    // Stretched across the view's width and hung from its top edge by the pivot, the content grows
    // downwards and the first row stays in place. Its height starts at zero here.
    crt->SetAnchors(vec2(0, 1), vec2(1, 1));
    crt->pivot(vec2(0.5f, 1));
    crt->sizeDelta(vec2(0, 0));
    crt->anchoredPosition(vec2(0));
    scroll->content(crt);
    w->m_scrollRect = scroll;
    w->m_scrollContentBound = crt;
    w->m_buttonDist = kRowSize.y + kRowGap;
    // With n rows the list needs n heights, n - 1 gaps and two paddings, which is n * 250 + 12;
    // this offset is the 12. Four rows come to 1012.
    w->m_sizeOffset = 2 * kTopPadding - kRowGap;

    // The first row stands at -16, the next at -266, then -516. The step is the same distance the
    // window was given, so the two cannot drift apart.
    float y = -kTopPadding;
    for (const content::AchievementLadder& ladder : content::AchievementLadders()) {
        w->m_btnAchievements.push_back(LadderButton(s, &content->transform(), ladder, y));
        y -= w->m_buttonDist;
    }

    const engine::Template* coin = FlyingPrize(s, kFlyingCoin, "coin");
    const engine::Template* diamond = FlyingPrize(s, kFlyingDiamond, "diamond");
    // Created after the card under the same overlay, so the prizes draw over it. They stay
    // inactive until needed.
    w->m_coin = s.Instantiate(*coin, &root->transform());
    w->m_diamond = s.Instantiate(*diamond, &root->transform());
    w->m_coin->SetActive(false);
    w->m_diamond->SetActive(false);
    return w;
}

}  // namespace uilayout
