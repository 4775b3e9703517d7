/*
 * Builds the demo's canvas over the 3D scene and animates it. Build creates one canvas object with
 * the DemoUi component on it; the Build methods add the parts and keep references that are checked
 * before use. Input comes in two ways: the button and switches call handlers through listeners,
 * while a press that no control claims reaches OnPointer, which makes the rider hop and sends off
 * a coin. Handlers change counts and settings and start bounces; Update turns time, bounces and
 * flying coins into fills, scales and positions, and lands each coin in the counter.
 */
#include "app/DemoUi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/DemoMotion.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace liftoff {
namespace {
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using glm::vec2;
using glm::vec4;

// Canvas units of the portrait reference the layout is written for.
constexpr vec2 kReference{1080, 1920};
// Sizes both the kRecords table and the scroll content. A table with fewer entries would still
// compile and leave rows with a null name.
constexpr int kRecordRows = 15;
constexpr float kRowHeight = 96, kRowGap = 8;
constexpr float kPopSeconds = 0.65f;
constexpr float kRecordsHeight = 700;
// Positions that differ on a wide screen, where the camera shows the rider lower down: the
// energy bar moves up under the title, the button down to the edge, the hint to the middle.
constexpr vec2 kHintPortrait{190, -250}, kHintWide{0, 40};
// The bar changes its anchor as well, hence the opposite signs: 370 counts up from the bottom
// edge, -300 down from the top. Fit picks the anchor that belongs to each.
constexpr vec2 kEnergyPortrait{0, 370}, kEnergyWide{0, -300};
constexpr vec2 kButtonPortrait{0, 110}, kButtonWide{0, 36};
constexpr int kClicksPerGem = 5;

constexpr vec4 kWhite{1, 1, 1, 1};
constexpr vec4 kInk{0.13f, 0.11f, 0.22f, 1};
constexpr vec4 kNight{0.07f, 0.05f, 0.18f, 0.66f};  // the dark glass of the HUD panels
constexpr vec4 kPurple{0.36f, 0.22f, 0.68f, 1};
constexpr vec4 kYellow{1.0f, 0.84f, 0.22f, 1};
constexpr vec4 kGreen{0.3f, 0.82f, 0.35f, 1};
constexpr vec4 kOrange{1.0f, 0.58f, 0.16f, 1};
constexpr vec4 kRed{0.95f, 0.26f, 0.3f, 1};

struct SoundDef {
    const char* name;  // the clip it plays, and the name it is played by
    float volume;
    bool loop;
};
// Handlers ask for a sound by exactly this name. `loop` also makes a sound start by itself, so
// engine_loop needs no Play call.
constexpr SoundDef kSounds[] = {
    {"engine_loop", 0.12f, true}, {"click", 0.8f, false}, {"click_soft", 0.7f, false},
    {"coin", 0.7f, false},        {"chime", 0.6f, false}, {"whoosh_short", 0.6f, false},
};

struct Record {
    const char* name;
    int metres;
};
// Keep this in falling order of distance: a row's index becomes its rank, and nothing sorts the
// table.
constexpr Record kRecords[kRecordRows] = {
    {"Max", 2480}, {"Аня", 2215},  {"Leo", 1990}, {"Дима", 1874}, {"Zoe", 1702},
    {"Оля", 1655}, {"Sam", 1530},  {"Ира", 1422}, {"Kai", 1390},  {"Петя", 1245},
    {"Mia", 1168}, {"Лёша", 1020}, {"Ben", 955},  {"Катя", 870},  {"Tom", 790},
};

// An element of fixed size: `anchor` is a point of the parent in 0..1 with (0, 0) at the lower
// left, and `pos` is the offset from it. Thus (0.5, 1) with y = -30 hangs below the middle of the
// top edge.
GameObject* Rect(Scene& s, Transform* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size) {
    GameObject* go = s.CreateGameObject(name, parent);
    RectTransform::Of(*go)->Place(anchor, pos, size);
    return go;
}

// Fills the parent, with offsets for the lower-left and upper-right corners: vec2(12), vec2(-12)
// pulls every side in by 12, while vec2(-8), vec2(8) sticks out by 8. Such children follow when
// Fit resizes the records card.
GameObject* Stretch(Scene& s, Transform* parent, const std::string& name, vec2 offsetMin = vec2(0),
                    vec2 offsetMax = vec2(0)) {
    GameObject* go = s.CreateGameObject(name, parent);
    RectTransform::Of(*go)->Stretch(offsetMin, offsetMax);
    return go;
}

// A sprite tinted `color` (nine-sliced when the sprite has a border), or a plain rectangle of
// colour without one. Decoration by default: the pointer passes through it.
Image* Paint(GameObject& go, const char* sprite, const vec4& color, bool catchesPointer = false) {
    auto* img = go.AddComponent<Image>();
    if (sprite) {
        img->sprite(sprite);
        // The sprite may still be null after it is set, so it is tested before its border is read.
        // A caller that wants a filled image has to set the type after Paint, since this line may
        // have chosen Sliced.
        if (img->sprite() && img->sprite()->hasBorder()) img->type(Image::Type::Sliced);
    }
    img->color(color);
    img->raycastTarget(catchesPointer);
    return img;
}

Image* Icon(Scene& s, Transform* parent, const std::string& name, const char* sprite, vec2 anchor, vec2 pos,
            float size, const vec4& color = kWhite) {
    Image* img = Paint(*Rect(s, parent, name, anchor, pos, vec2(size)), sprite, color);
    // The box is square, so artwork of another shape would be stretched without this.
    img->preserveAspect(true);
    return img;
}

// Bold text; `outlined` adds the dark rim and drop shadow that keep it readable over the world.
Text* Label(GameObject& go, const std::string& text, float size, const vec4& color,
            TextAnchor align = TextAnchor::MiddleCenter, bool outlined = true) {
    auto* t = go.AddComponent<Text>();
    t->text(text);
    t->fontSize(size);
    t->bold(true);
    t->color(color);
    t->alignment(align);
    t->raycastTarget(false);
    // `size` is an upper limit: text too big for its box shrinks to as little as half of it, but
    // not below 10. A 92 title may go down to 46, a 34 distance to 17, so growing counts stay
    // inside their boxes.
    t->bestFit(true);
    t->maxSize(static_cast<int>(size));
    t->minSize(std::max(10, static_cast<int>(size * 0.5f)));
    if (outlined) {
        // The rim grows with the text: size 92 gets about 6.4, while sizes under about 29 get the
        // floor of 2.
        t->outlineWidth(std::max(2.0f, size * 0.07f));
        t->outlineColor(vec4(0.07f, 0.04f, 0.16f, 0.9f));
        t->shadowOffset(vec2(0, -size * 0.06f));
        t->shadowColor(vec4(0, 0, 0, 0.35f));
    }
    return t;
}

// A dark glass pill with an icon hanging over its left end and a number on the right.
struct Counter {
    RectTransform* pill;
    Image* icon;
    Text* count;
};
// The icon is 112 in a pill 92 high, so it sticks out above and below. The count is right-aligned,
// so the last digit stays put as the number grows towards the icon.
Counter MakeCounter(Scene& s, Transform* parent, const std::string& name, const char* icon, vec2 anchor,
                    vec2 pos) {
    const vec2 size(300, 92);
    GameObject* pill = Rect(s, parent, name, anchor, pos, size);
    Paint(*pill, "bar", kNight);
    Image* img = Icon(s, &pill->transform(), "Icon", icon, vec2(0, 0.5f), vec2(-14, 0), 112);
    GameObject* count = Rect(s, &pill->transform(), "Count", vec2(1, 0.5f), vec2(-30, 0), vec2(180, 84));
    return {RectTransform::Of(*pill), img, Label(*count, "0", 58, kWhite, TextAnchor::MiddleRight)};
}

// 2480 -> "2 480".
std::string Thousands(int v) {
    std::string out = std::to_string(v);
    // Works from the right, so positions still to come are not shifted by earlier inserts: 1234567
    // becomes "1234 567", then "1 234 567". With three digits i starts at 0 and nothing is
    // inserted. Expects v >= 0, as a minus sign would count as a digit.
    for (int i = static_cast<int>(out.size()) - 3; i > 0; i -= 3)
        out.insert(static_cast<std::size_t>(i), " ");
    return out;
}

// Title bar: a tinted nine-sliced panel with a thin light rim, the title and a Cyrillic line.
void BuildTitleBar(Scene& s, Transform* c) {
    // Nothing in the bar catches the pointer, so a tap on it passes through like a tap on the
    // road.
    GameObject* bar = Rect(s, c, "TitleBar", vec2(0.5f, 1), vec2(0, -30), vec2(1010, 220));
    Paint(*bar, "panel", kNight);
    Paint(*Stretch(s, &bar->transform(), "Rim"), "panel_outline", vec4(1, 1, 1, 0.16f));
    Label(*Rect(s, &bar->transform(), "Title", vec2(0.5f, 1), vec2(0, -16), vec2(900, 116)), "LIFTOFF ENGINE",
          92, kWhite);
    Label(*Rect(s, &bar->transform(), "Subtitle", vec2(0.5f, 0), vec2(0, 24), vec2(900, 70)),
          "Всё работает — жми на кнопки!", 46, kYellow);
    Icon(s, &bar->transform(), "StarL", "star", vec2(0, 1), vec2(-10, 24), 96);
    Icon(s, &bar->transform(), "StarR", "star", vec2(1, 1), vec2(10, 24), 96);
}

// One row of the records list: a rank disc (gold, silver, bronze for the first three), the
// name and the distance; rows alternate their shade.
void MakeRecordRow(Scene& s, Transform* content, int i) {
    const vec4 medals[] = {kYellow, vec4(0.75f, 0.78f, 0.86f, 1), vec4(0.86f, 0.55f, 0.3f, 1)};
    GameObject* row = s.CreateGameObject("Row" + std::to_string(i + 1), content);
    auto* rrt = RectTransform::Of(*row);
    // Anchored to both ends of the content's top edge, so the row follows the content's width; the
    // -16 in sizeDelta leaves 8 free on each side.
    rrt->SetAnchors(vec2(0, 1), vec2(1, 1));
    rrt->pivot(vec2(0.5f, 1));
    rrt->sizeDelta(vec2(-16, kRowHeight));
    // Rows step down by 96 + 8 = 104: row 0 starts at -8, row 1 at -112, row 14 at -1464.
    // BuildRecords sizes the content by the same sum, so change both together.
    rrt->anchoredPosition(vec2(0, -kRowGap - static_cast<float>(i) * (kRowHeight + kRowGap)));
    // Catches the pointer, so that a press or drag on a row does not count as a tap on the road.
    Paint(*row, "panel", i % 2 ? vec4(0.97f, 0.96f, 1, 1) : kWhite, true);
    GameObject* rank = Rect(s, &row->transform(), "Rank", vec2(0, 0.5f), vec2(10, 0), vec2(72));
    // The test keeps the index within the three medals; all later ranks share one violet.
    Paint(*rank, "circle", i < 3 ? medals[i] : vec4(0.55f, 0.47f, 0.8f, 1));
    Label(*Stretch(s, &rank->transform(), "Number"), std::to_string(i + 1), 40, kWhite);
    Label(*Rect(s, &row->transform(), "Name", vec2(0, 0.5f), vec2(96, 0), vec2(124, 76)), kRecords[i].name,
          40, kInk, TextAnchor::MiddleLeft, false);
    Label(*Rect(s, &row->transform(), "Distance", vec2(1, 0.5f), vec2(-14, 0), vec2(170, 76)),
          Thousands(kRecords[i].metres) + " m", 34, kPurple, TextAnchor::MiddleRight, false)
        ->wrap(false);
}

// Eases from 0 at `a` to 1 at `b`, flat at both ends and clamped outside: a quarter of the way
// gives about 0.16, halfway 0.5. `a` and `b` must differ, or the division has a zero below the
// line.
float SmoothStep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
}  // namespace

DemoUi* DemoUi::Build(Scene& s, DemoMotion* rider, engine::Light* sun) {
    Scene::BuildScope scope(s);
    // Looks for an existing event system first, so a scene that already has one does not get a
    // second.
    if (!s.FindObjectOfType<engine::EventSystem>(true))
        s.CreateGameObject("EventSystem")->AddComponent<engine::EventSystem>();

    GameObject* root = s.CreateGameObject("DemoCanvas");
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->referenceResolution(kReference);
    Transform* c = &root->transform();
    // Shares the object with the canvas, because Fit looks for the canvas on its own object.
    auto* ui = root->AddComponent<DemoUi>();
    ui->rider_ = rider;
    ui->sun_ = sun;

    // The parts, in drawing order.
    ui->BuildSounds(s);
    BuildTitleBar(s, c);
    ui->BuildCounters(s, c);
    ui->BuildBoost(s, c);
    ui->BuildSwitches(s, c, sun);
    ui->BuildRecords(s, c);
    ui->BuildHint(s, c);
    ui->BuildEnergy(s, c);
    ui->BuildTapButton(s, c);

    // Coins popped out of road taps fly above everything else.
    ui->popLayer_ = Stretch(s, c, "Pops");
    return ui;
}

// The sounds, one source per clip.
void DemoUi::BuildSounds(Scene& s) {
    GameObject* sounds = s.CreateGameObject("DemoSounds");
    for (const SoundDef& d : kSounds) {
        GameObject* go = s.CreateGameObject(d.name, &sounds->transform());
        auto* src = go->AddComponent<engine::SoundSource>();
        src->playOnAwake(d.loop);
        src->loop(d.loop);
        src->volume(d.volume);
        // A clip that is not found leaves the source without one, but the source is still listed
        // under its name.
        if (auto clip = engine::AudioClipLibrary::Get(d.name)) src->clip(std::move(clip));
        sounds_.emplace_back(d.name, src);
    }
}

// The coin and gem counters in the top corners.
void DemoUi::BuildCounters(Scene& s, Transform* c) {
    const Counter coins = MakeCounter(s, c, "Coins", "coin", vec2(0, 1), vec2(50, -274));
    coinPill_ = coins.pill;
    // Kept because flying coins steer to this icon; gems have no such flight, so their icon is not
    // stored.
    coinIcon_ = RectTransform::Of(coins.icon->gameObject());
    coinCount_ = coins.count;
    const Counter gems = MakeCounter(s, c, "Gems", "diamond", vec2(1, 1), vec2(-36, -274));
    gemPill_ = gems.pill;
    gemCount_ = gems.count;
}

// Boost: a ring that fills clockwise from the top around a star.
void DemoUi::BuildBoost(Scene& s, Transform* c) {
    GameObject* boost = Rect(s, c, "Boost", vec2(0, 1), vec2(36, -400), vec2(220));
    Paint(*boost, "circle", kNight);
    // Track and fill have equal insets, so the yellow ring runs exactly over the faint one as it
    // grows.
    Paint(*Stretch(s, &boost->transform(), "Track", vec2(12), vec2(-12)), "ring", vec4(1, 1, 1, 0.2f));
    Image* ring = Paint(*Stretch(s, &boost->transform(), "Fill", vec2(12), vec2(-12)), "ring", kYellow);
    // Replaces the type that Paint may have set; Filled is what lets Update show part of the ring
    // through fillAmount.
    ring->type(Image::Type::Filled);
    ring->fillMethod(Image::FillMethod::Radial360);
    ring->fillOrigin(Image::Origin360::Top);
    ring->fillClockwise(true);
    boost_ = ring;
    boostIcon_ = Icon(s, &boost->transform(), "Icon", "star", vec2(0.5f), vec2(0, 4), 112);
    Label(*Rect(s, &boost->transform(), "Caption", vec2(0.5f, 0), vec2(0, -58), vec2(240, 56)), "BOOST", 40,
          kWhite);
}

// Switches on a panel: a grey track, a green fill shown while on, a white knob that slides.
void DemoUi::BuildSwitches(Scene& s, Transform* c, engine::Light* sun) {
    GameObject* settings = Rect(s, c, "Settings", vec2(0, 1), vec2(36, -740), vec2(420, 236));
    Paint(*settings, "panel", kNight);
    // The start states are read from the live settings, so the panel agrees with the scene.
    // Without a sun the Shadows switch shows as on, and OnShadows then gives only its click and
    // buzz.
    const struct {
        const char* name;
        bool on;
        void (DemoUi::*changed)(bool);
    } kSwitches[] = {{"Fog", engine::RenderSettings::fog, &DemoUi::OnFog},
                     {"Shadows", !sun || sun->shadows() != engine::LightShadows::None, &DemoUi::OnShadows}};
    for (int i = 0; i < 2; ++i) {
        const auto& def = kSwitches[i];
        GameObject* row = Rect(s, &settings->transform(), def.name, vec2(0.5f, 1),
                               vec2(0, -18 - static_cast<float>(i) * 104), vec2(380, 96));
        Label(*Rect(s, &row->transform(), "Caption", vec2(0, 0.5f), vec2(6, 0), vec2(210, 80)), def.name, 48,
              kWhite, TextAnchor::MiddleLeft);
        GameObject* sw = Rect(s, &row->transform(), "Switch", vec2(1, 0.5f), vec2(0), vec2(150, 76));
        Image* track = Paint(*sw, "bar", vec4(0.42f, 0.4f, 0.52f, 1), true);
        Image* fill = Paint(*Stretch(s, &sw->transform(), "On"), "bar", kGreen);
        GameObject* knob = Rect(s, &sw->transform(), "Knob", vec2(0.5f), vec2(0), vec2(62));
        Paint(*knob, "circle", kWhite);
        auto* toggle = sw->AddComponent<engine::Toggle>();
        toggle->targetGraphic(track);
        toggle->graphic(fill);
        // Sets the start state without calling the handler, which would otherwise click and buzz
        // while the canvas is being built.
        toggle->SetIsOnWithoutNotify(def.on);
        // Holds a checked reference instead of `this`, and the call is skipped when get() returns
        // null. `f` is copied because kSwitches is gone once this method returns.
        toggle->onValueChanged.AddListener([self = engine::Ref<DemoUi>(this), f = def.changed](bool on) {
            if (DemoUi* u = self.get()) (u->*f)(on);
        });
        Switch entry;
        entry.toggle = toggle;
        entry.knob = RectTransform::Of(*knob);
        // Distance of the knob from the middle of the track. The track is 150 wide and the knob
        // 62, so 44 would touch the end; 37 leaves 7, the same gap as above and below, (76 - 62) /
        // 2.
        entry.travel = 37;
        // Starts the knob on its side, so it does not slide there in the first frames.
        entry.knob->anchoredPosition(vec2(def.on ? entry.travel : -entry.travel, 0));
        switches_.push_back(entry);
    }
}

// Records: a card with a title band and a vertical scroll list of rows.
void DemoUi::BuildRecords(Scene& s, Transform* c) {
    GameObject* card = Rect(s, c, "Records", vec2(1, 1), vec2(-30, -400), vec2(440, kRecordsHeight));
    records_ = RectTransform::Of(*card);
    Paint(*Stretch(s, &card->transform(), "Shadow", vec2(-12, -24), vec2(12, 0)), "shadow", kWhite);
    Paint(*Stretch(s, &card->transform(), "Back"), "panel", vec4(0.98f, 0.97f, 1, 0.96f), true);
    GameObject* band = Rect(s, &card->transform(), "Header", vec2(0.5f, 1), vec2(0), vec2(440, 112));
    Paint(*band, "panel", kPurple);
    Label(*Stretch(s, &band->transform(), "Text", vec2(16, 8), vec2(-16, -6)), "РЕКОРДЫ", 56, kWhite);
    // The top inset of 124 leaves room for the 112 header and a gap of 12. As the list is
    // stretched, it gets shorter together with the card.
    GameObject* list = Stretch(s, &card->transform(), "List", vec2(14, 16), vec2(-14, -124));
    Paint(*list, "panel", vec4(0.9f, 0.89f, 0.96f, 1), true);
    auto* scroll = list->AddComponent<engine::ScrollRect>();
    scroll->movementType = engine::ScrollRect::MovementType::Elastic;
    GameObject* content = s.CreateGameObject("Content", &list->transform());
    auto* crt = RectTransform::Of(*content);
    crt->SetAnchors(vec2(0, 1), vec2(1, 1));
    crt->pivot(vec2(0.5f, 1));
    // 15 rows of 104 and one closing gap of 8 make 1568. A full card shows 700 - 16 - 124 = 560 of
    // that, so the list has to scroll.
    crt->sizeDelta(vec2(0, kRecordRows * (kRowHeight + kRowGap) + kRowGap));
    crt->anchoredPosition(vec2(0));
    scroll->content(crt);
    for (int i = 0; i < kRecordRows; ++i) MakeRecordRow(s, &content->transform(), i);
}

// A hint that fades in and out; it never catches the pointer, so taps reach the road.
void DemoUi::BuildHint(Scene& s, Transform* c) {
    GameObject* hint = Rect(s, c, "Hint", vec2(0.5f), kHintPortrait, vec2(470, 96));
    hintRect_ = RectTransform::Of(*hint);
    auto* group = hint->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts(false);
    group->interactable(false);
    // Starts invisible, so the hint does not flash before Update takes over the fade.
    group->alpha(0);
    hint_ = group;
    Paint(*hint, "bar", kNight);
    Icon(s, &hint->transform(), "Finger", "finger", vec2(0, 0.5f), vec2(10, 4), 88);
    Label(*Rect(s, &hint->transform(), "Text", vec2(1, 0.5f), vec2(-22, 0), vec2(350, 80)), "Tap the road!",
          44, kWhite);
}

// Energy: a pill that fills from the left inside a dark frame.
void DemoUi::BuildEnergy(Scene& s, Transform* c) {
    GameObject* energy = Rect(s, c, "Energy", vec2(0.5f, 0), kEnergyPortrait, vec2(780, 64));
    energy_ = RectTransform::Of(*energy);
    Paint(*Stretch(s, &energy->transform(), "Frame", vec2(-8), vec2(8)), "bar",
          vec4(0.09f, 0.07f, 0.2f, 0.88f));
    Image* fuel = Paint(*Stretch(s, &energy->transform(), "Fill"), "bar", kGreen);
    // As with the boost ring, Filled must come after Paint; Update then sets how much of the bar
    // shows.
    fuel->type(Image::Type::Filled);
    fuel->fillMethod(Image::FillMethod::Horizontal);
    fuel->fillOrigin(Image::OriginHorizontal::Left);
    fuel_ = fuel;
    Label(*Stretch(s, &energy->transform(), "Caption", vec2(0, 4), vec2(0, -2)), "ENERGY", 40, kWhite);
}

// The button, with a badge that counts its clicks.
void DemoUi::BuildTapButton(Scene& s, Transform* c) {
    GameObject* button = Rect(s, c, "TapButton", vec2(0.5f, 0), kButtonPortrait, vec2(580, 190));
    button_ = RectTransform::Of(*button);
    Image* face = Paint(*button, "button", kOrange, true);
    auto* b = button->AddComponent<engine::Button>();
    b->targetGraphic(face);
    // Guarded like the switch listeners: the click does nothing if the DemoUi is no longer there.
    b->onClick.AddListener([self = engine::Ref<DemoUi>(this)] {
        if (DemoUi* u = self.get()) u->OnButton();
    });
    Label(*Stretch(s, &button->transform(), "Caption", vec2(20, 20), vec2(-20, -8)), "TAP ME!", 84, kWhite);
    // A child of the button, so it moves along when Fit shifts the button; the offset pushes it
    // over the top right corner.
    GameObject* badge = Rect(s, &button->transform(), "Badge", vec2(1, 1), vec2(26, 34), vec2(112));
    Paint(*badge, "circle", kRed);
    Paint(*Stretch(s, &badge->transform(), "Rim", vec2(-4), vec2(4)), "ring", kWhite);
    badge_ = RectTransform::Of(*badge);
    clickCount_ = Label(*Stretch(s, &badge->transform(), "Count", vec2(8), vec2(-8)), "0", 56, kWhite);
}

void DemoUi::OnEnable() {
    // Zero stands for no subscription. The test prevents a second one, which would make each tap
    // count twice.
    if (listener_) return;
    // Captures plain `this`, so the listener must not outlive the component; OnDisable takes it
    // off again.
    listener_ = engine::Input::onUnclaimedPointer.AddListener(
        [this](const engine::PointerEvent& e) { OnPointer(e); });
}

void DemoUi::OnDisable() {
    if (listener_) engine::Input::onUnclaimedPointer.RemoveListener(listener_);
    // Cleared so that a later OnEnable subscribes anew.
    listener_ = 0;
}

// Plays the first source with this name. An unknown name or a source that no longer exists is
// passed over in silence.
void DemoUi::Play(std::string_view sound) {
    for (auto& [name, src] : sounds_)
        if (name == sound) {
            if (auto* s = src.get()) s->Play();
            return;
        }
}

void DemoUi::OnButton() {
    ++clicks_;
    // Restarts the bounce from its beginning, even if the last one is still running.
    badgeKick_ = 1;
    if (auto* t = clickCount_.get()) t->text(std::to_string(clicks_));
    Play("click");
    engine::Haptics::Medium();
    // Every fifth click earns a gem: clicks 5 and 10 bring the count to 1 and 2. The chime and the
    // stronger buzz come on top of those of the click itself.
    if (clicks_ % kClicksPerGem == 0) {
        ++gems_;
        gemKick_ = 1;
        if (auto* t = gemCount_.get()) t->text(std::to_string(gems_));
        Play("chime");
        engine::Haptics::Heavy();
    }
}

void DemoUi::OnFog(bool on) {
    // Writes the shared render setting directly; the fog colour and distances stay as the scene
    // set them.
    engine::RenderSettings::fog = on;
    Play("click_soft");
    engine::Haptics::Light();
}

void DemoUi::OnShadows(bool on) {
    // On means Soft, the mode the scene starts with; the light's shadow strength is left alone.
    if (auto* sun = sun_.get()) sun->shadows(on ? engine::LightShadows::Soft : engine::LightShadows::None);
    Play("click_soft");
    engine::Haptics::Light();
}

void DemoUi::OnPointer(const engine::PointerEvent& e) {
    // Only the press counts; other pointer events would each launch a coin.
    if (!e.down) return;
    // The whoosh sounds only if Hop returns true, while the buzz and the coin follow on every
    // press.
    if (auto* rider = rider_.get(); rider && rider->Hop()) Play("whoosh_short");
    engine::Haptics::Light();
    GameObject* layer = popLayer_.get();
    if (!layer) return;
    GameObject* coin = scene().CreateGameObject("Coin", &layer->transform());
    // Place gives the coin its size; its position is overwritten below with the tap point in
    // canvas space.
    RectTransform::Of(*coin)->Place(vec2(0.5f), vec2(0), vec2(100));
    Paint(*coin, "coin", kWhite)->preserveAspect(true);
    Pop pop;
    pop.coin = coin;
    pop.from = engine::Canvas::ScreenToWorld(e.screen);
    // Set at once, so the coin does not appear in the middle of the screen before Update first
    // moves it.
    coin->transform().position(glm::vec3(pop.from, 0));
    pops_.push_back(pop);
}

// The coin is counted here, on arrival, and not at the tap. The entry itself stays in pops_
// because Update is still looping over it.
void DemoUi::Land(Pop& pop) {
    if (GameObject* coin = pop.coin.get()) scene().Destroy(coin);
    ++coins_;
    coinKick_ = 1;
    if (auto* t = coinCount_.get()) t->text(std::to_string(coins_));
    Play("coin");
}

void DemoUi::Fit() {
    const auto* canvas = gameObject().GetComponent<engine::Canvas>();
    if (!canvas) return;
    const vec2 size = canvas->size();
    // Update calls this each frame, so the layout is redone only when the canvas size has changed.
    if (size == fittedTo_) return;
    fittedTo_ = size;
    // The records card keeps 30 units clear of the bottom edge on a short screen.
    if (auto* card = records_.get())
        card->sizeDelta(vec2(card->sizeDelta().x, std::clamp(size.y - 430.0f, 300.0f, kRecordsHeight)));
    const bool wide = size.x > size.y;
    if (auto* hint = hintRect_.get()) hint->anchoredPosition(wide ? kHintWide : kHintPortrait);
    if (auto* bar = energy_.get())
        bar->Place(vec2(0.5f, wide ? 1.0f : 0.0f), wide ? kEnergyWide : kEnergyPortrait, bar->sizeDelta());
    if (auto* button = button_.get()) button->anchoredPosition(wide ? kButtonWide : kButtonPortrait);
}

void DemoUi::Update() {
    Fit();
    // Unscaled time keeps the interface moving when the game's time is slowed or stopped.
    const float t = engine::Time::unscaledTime;
    const float dt = engine::Time::unscaledDeltaTime;

    // Swings between 0.26 and 0.98, so the bar is never quite empty or full; one swing takes about
    // 7 seconds.
    if (auto* f = fuel_.get()) f->fillAmount(0.62f + 0.36f * std::sin(t * 0.9f));
    if (auto* r = boost_.get()) r->fillAmount(std::fmod(t, 2.5f) / 2.5f);
    if (auto* icon = boostIcon_.get()) {
        // The star swells as the ring closes and snaps back when it starts over.
        const float k = 1.0f + 0.18f * std::pow(std::fmod(t, 2.5f) / 2.5f, 3.0f);
        icon->transform().localScale(glm::vec3(k, k, 1));
    }
    if (auto* g = hint_.get()) {
        const float phase = std::fmod(t, 5.0f);
        // Each 5 second round fades in from 0.2 to 0.8, holds until 3.6 and is gone by 4.2. The
        // product works because at most one factor is changing at a time.
        g->alpha(SmoothStep(0.2f, 0.8f, phase) * (1.0f - SmoothStep(3.6f, 4.2f, phase)));
    }

    // Switch knobs slide to their side.
    for (Switch& sw : switches_) {
        auto* toggle = sw.toggle.get();
        auto* knob = sw.knob.get();
        if (!toggle || !knob) continue;
        const float target = toggle->isOn() ? sw.travel : -sw.travel;
        vec2 p = knob->anchoredPosition();
        // Covers a share of the remaining way, so the knob slows as it arrives: at 60 frames a
        // second the share is 0.3, about 22 of the first 74 units. The limit of 1 stops a long
        // frame from overshooting.
        p.x += (target - p.x) * std::min(1.0f, dt * 18.0f);
        knob->anchoredPosition(p);
    }

    // Bounces of the badge and the counters after a change.
    const auto bounce = [dt](float& kick, RectTransform* rt, float size) {
        // A kick of 1 runs down to 0 in a quarter of a second, even when its target is missing.
        kick = std::max(0.0f, kick - dt * 4.0f);
        if (!rt) return;
        // The sine is zero at both ends, so the scale leaves from 1 and comes back to 1 without a
        // jump. It peaks at kick = 0.5, where the badge reaches 1.35 and the counters 1.12.
        const float k = 1.0f + size * std::sin(kick * 3.14159265f);
        rt->transform().localScale(glm::vec3(k, k, 1));
    };
    bounce(badgeKick_, badge_.get(), 0.35f);
    bounce(coinKick_, coinPill_.get(), 0.12f);
    bounce(gemKick_, gemPill_.get(), 0.12f);

    // Coins from road taps: up out of the tap point, then along an arc into the coin counter.
    const RectTransform* target = coinIcon_.get();
    for (Pop& pop : pops_) {
        GameObject* coin = pop.coin.get();
        if (!coin || !target) {
            // A negative age marks an entry for removal after the loop. A coin or counter that has
            // gone ends the flight without adding to the count.
            pop.age = -1;
            continue;
        }
        pop.age += dt;
        const float u = std::min(1.0f, pop.age / kPopSeconds);
        // Read anew each frame, so the coin still arrives if the counter moves during the flight.
        const vec2 to(target->transform().position());
        const vec2 lift = pop.from + vec2(0, 120);
        const float e = u * u;  // slow out of the tap, fast into the counter
        // The rise of 120 takes the first third of the flight. At u = 1/3 the coin is fully lifted
        // but has covered only 1/9 of the way to the counter, which bends the path into an arc; at
        // u = 1 it is exactly on the icon.
        const vec2 a = glm::mix(pop.from, lift, std::min(1.0f, u * 3.0f));
        const vec2 p = glm::mix(a, to, e);
        coin->transform().position(glm::vec3(p, 0));
        // Swells by up to 0.4 during the rise, then shrinks to 0.65 on arrival.
        const float scale =
            (1.0f + 0.4f * std::sin(std::min(1.0f, u * 3.0f) * 3.14159265f)) * (1.0f - 0.35f * e);
        coin->transform().localScale(glm::vec3(scale, scale, 1));
        if (u >= 1.0f) {
            Land(pop);
            pop.age = -1;
        }
    }
    // Erasing waits until here because removing entries inside the loop would invalidate its
    // iteration.
    std::erase_if(pops_, [](const Pop& p) { return p.age < 0; });
}

}  // namespace liftoff
