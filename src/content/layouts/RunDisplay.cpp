#include "content/layouts/RunDisplay.h"

#include <algorithm>

#include <glm/glm.hpp>
#include <string>

#include "fx/EffectProc.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "world/CameraScaler.h"
#include "world/FollowPosUI.h"
#include "world/GameUI.h"

using engine::AnimationClip;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using glm::vec2;
using glm::vec3;
using glm::vec4;

namespace {

// Canvas units of the 1080 x 1920 reference screen.
constexpr float kNotchDrop = 90;  // extra room below a notched screen's top edge

const vec4 kWhite{1, 1, 1, 1};
const vec4 kInk{0.09f, 0.08f, 0.16f, 1};
const vec4 kShadow{0, 0, 0, 0.35f};

GameObject* UiNode(engine::Scene& s, const std::string& name, engine::Transform* parent) {
    GameObject* go = s.CreateGameObject(name, parent);
    RectTransform::Of(*go);
    return go;
}

RectTransform& Rect(GameObject* go) {
    return *RectTransform::Of(*go);
}

Text* Label(GameObject* go, const std::string& text, float size, const vec4& color, const vec4& outline,
            float outlineWidth) {
    auto* t = go->AddComponent<Text>();
    t->text(text);
    t->fontSize(size);
    t->bold(true);
    t->color(color);
    t->outlineColor(outline);
    t->outlineWidth(outlineWidth);
    t->shadowOffset(vec2(0, -size * 0.06f));
    t->shadowColor(kShadow);
    t->shadowSoftness(2);
    t->wrap(false);
    t->raycastTarget(false);
    // A longer translation shrinks to its box, down to half the size.
    t->bestFit(true);
    t->maxSize(static_cast<int>(size));
    t->minSize(std::max(8, static_cast<int>(size * 0.5f)));
    return t;
}

Image* Picture(GameObject* go, const char* sprite, const vec4& color,
               Image::Type type = Image::Type::Simple) {
    auto* img = go->AddComponent<Image>();
    img->sprite(sprite);
    img->color(color);
    img->type(type);
    img->raycastTarget(false);
    return img;
}

AnimationClip::Key ScaleKey(float t, float s) {
    AnimationClip::Key k;
    k.time = t;
    k.scale = vec3(s);
    return k;
}
AnimationClip::Key PoseKey(float t, vec2 pos, float s, float tiltDeg = 0) {
    AnimationClip::Key k;
    k.time = t;
    k.position = vec3(pos, 0);
    k.rotation = glm::angleAxis(glm::radians(tiltDeg), vec3(0, 0, 1));
    k.scale = vec3(s);
    return k;
}
AnimationClip::Track ScaleTrack(std::string bone, std::vector<AnimationClip::Key> keys) {
    AnimationClip::Track tr;
    tr.bone = std::move(bone);
    tr.keys = std::move(keys);
    tr.hasPosition = false;
    tr.hasRotation = false;
    tr.hasScale = true;
    return tr;
}
AnimationClip::Track PoseTrack(std::string bone, std::vector<AnimationClip::Key> keys) {
    AnimationClip::Track tr;
    tr.bone = std::move(bone);
    tr.keys = std::move(keys);
    tr.hasScale = true;
    return tr;
}

// A jump label: big outlined words that pop in (own animator), switched off by its runner.
GameObject* JumpLabel(engine::Scene& s, engine::Transform* parent, const std::string& name,
                      const std::string& text, const vec4& color, const vec4& outline, float size,
                      float tilt) {
    // Below the middle: the rider flies in the upper half and the fuel bar hangs at the top, so
    // the label covers neither; narrow enough to stay on a 9:21 screen as it grows in.
    GameObject* go = UiNode(s, name, parent);
    Rect(go).Place(vec2(0.5f), vec2(0, -300), vec2(900, 220));
    go->transform().localRotation(glm::angleAxis(glm::radians(tilt), vec3(0, 0, 1)));
    Label(go, text, size, color, outline, size * 0.09f);
    go->AddComponent<EffectProc>();
    auto* grow = go->AddComponent<engine::Animator>();
    AnimationClip clip;
    clip.name = "GrowIn";
    clip.length = 0.32f;
    clip.tracks.push_back(
        ScaleTrack("", {ScaleKey(0, 0), ScaleKey(0.12f, 1.15f), ScaleKey(0.22f, 0.96f), ScaleKey(0.32f, 1)}));
    grow->AddState("GrowIn", std::move(clip), false);
    go->SetActive(false);
    return go;
}

// A tutorial finger with its caption; the hand is animated by an animator the overlay steps
// on real time (so the animator itself stays switched off).
GameObject* Finger(engine::Scene& s, engine::Transform* parent, const std::string& name,
                   const std::string& caption, bool hold) {
    GameObject* go = UiNode(s, name, parent);
    Rect(go).Place(vec2(0.5f), vec2(0, -380), vec2(700, 560));

    GameObject* ring = UiNode(s, "Ring", &go->transform());
    Rect(ring).Place(vec2(0.5f, 0.5f), vec2(-40, 150), vec2(170, 170));
    Picture(ring, "ring", vec4(1, 1, 1, 0.75f));

    GameObject* hand = UiNode(s, "Hand", &go->transform());
    Rect(hand).Place(vec2(0.5f, 0.5f), vec2(0, 40), vec2(230, 230));
    Picture(hand, "finger", kWhite)->preserveAspect(true);

    GameObject* text = UiNode(s, "Caption", &go->transform());
    Rect(text).Place(vec2(0.5f, 0), vec2(0, 30), vec2(900, 110));
    Label(text, caption, 78, kWhite, kInk, 7);

    auto* anim = go->AddComponent<engine::Animator>();
    AnimationClip clip;
    if (hold) {
        // Press and keep holding; the ring breathes while the finger stays down.
        clip.name = "Hold";
        clip.length = 1.2f;
        clip.tracks.push_back(
            PoseTrack("Hand", {PoseKey(0, vec2(0, 40), 1), PoseKey(0.25f, vec2(0, 10), 0.88f, -6),
                               PoseKey(1.0f, vec2(0, 10), 0.88f, -6), PoseKey(1.2f, vec2(0, 40), 1)}));
        clip.tracks.push_back(
            ScaleTrack("Ring", {ScaleKey(0, 0.5f), ScaleKey(0.25f, 0.9f), ScaleKey(0.6f, 1.2f),
                                ScaleKey(1.0f, 0.9f), ScaleKey(1.2f, 0.5f)}));
    } else {
        // A quick tap: down, bounce back, rest.
        clip.name = "Tap";
        clip.length = 0.9f;
        clip.tracks.push_back(
            PoseTrack("Hand", {PoseKey(0, vec2(0, 40), 1), PoseKey(0.15f, vec2(0, 5), 0.86f, -8),
                               PoseKey(0.3f, vec2(0, 48), 1.04f), PoseKey(0.45f, vec2(0, 40), 1),
                               PoseKey(0.9f, vec2(0, 40), 1)}));
        clip.tracks.push_back(ScaleTrack("Ring", {ScaleKey(0, 0), ScaleKey(0.15f, 0.3f), ScaleKey(0.5f, 1.3f),
                                                  ScaleKey(0.55f, 0), ScaleKey(0.9f, 0)}));
    }
    const std::string state = clip.name;
    anim->AddState(state, std::move(clip), true);
    anim->enabled(false);
    go->SetActive(false);
    return go;
}

}  // namespace

GameUI* BuildRunDisplay(engine::Scene& scene, engine::Transform* canvas) {
    engine::Scene::BuildScope scope(scene);
    const float top = CameraScaler::isIPhoneXSeries() ? -kNotchDrop : 0.0f;

    GameObject* root = UiNode(scene, "GameUI", canvas);
    Rect(root).Stretch();
    auto* ui = root->AddComponent<GameUI>();
    engine::Transform* r = &root->transform();

    // Distance flown: the big counter at the top.
    GameObject* distance = UiNode(scene, "Distance", r);
    Rect(distance).Place(vec2(0.5f, 1), vec2(0, top - 170), vec2(1000, 200));
    ui->m_txtDistance = Label(distance, "", 150, kWhite, kInk, 11);

    // Fuel bar: drawn at half size and shown at its resting scale of 2. It sits low on the
    // screen: at the top it hid the far record flag, which stands on the horizon in flight.
    GameObject* bar = UiNode(scene, "FuelBar", r);
    Rect(bar).Place(vec2(0.5f, 0), vec2(0, 250), vec2(300, 34));
    bar->transform().localScale(vec3(GameUI::kFuelBarScale));
    bar->AddComponent<EffectProc>();
    {
        engine::Transform* b = &bar->transform();
        GameObject* frame = UiNode(scene, "Frame", b);
        Rect(frame).Stretch(vec2(-5), vec2(5));
        Picture(frame, "bar", kInk, Image::Type::Sliced);
        GameObject* back = UiNode(scene, "Back", b);
        Rect(back).Stretch();
        Picture(back, "bar", vec4(0.27f, 0.25f, 0.36f, 1), Image::Type::Sliced);
        GameObject* fill = UiNode(scene, "Fill", b);
        Rect(fill).Stretch(vec2(2), vec2(-2));
        Image* fillImage = Picture(fill, "bar", vec4(1.0f, 0.62f, 0.12f, 1), Image::Type::Filled);
        fillImage->fillMethod(Image::FillMethod::Horizontal);
        fillImage->fillOrigin(Image::OriginHorizontal::Left);
        fillImage->fillAmount(1);
        ui->m_fuelBarImage = fillImage;
        GameObject* shine = UiNode(scene, "Shine", b);
        Rect(shine).Stretch(vec2(10, 19), vec2(-10, -5));
        Picture(shine, "bar", vec4(1, 1, 1, 0.28f), Image::Type::Sliced);
        GameObject* caption = UiNode(scene, "Caption", b);
        Rect(caption).Place(vec2(0, 0.5f), vec2(14, 0), vec2(90, 30));
        Text* fuel = Label(caption, "FUEL", 19, kWhite, kInk, 2.5f);
        fuel->alignment(engine::TextAnchor::MiddleLeft);

        GameObject* out = UiNode(scene, "OutOfFuel", b);
        Rect(out).Place(vec2(0.5f, 1), vec2(0, 40), vec2(420, 40));
        Label(out, "OUT OF FUEL!", 27, vec4(1, 0.27f, 0.22f, 1), kInk, 3.5f);
        out->SetActive(false);
        ui->m_txtOutOfFuel = out;
    }
    bar->SetActive(false);
    ui->m_fuelBar = bar;

    ui->m_fxGood = JumpLabel(scene, r, "Good", "GOOD JUMP!", vec4(0.55f, 1, 0.35f, 1),
                             vec4(0.05f, 0.3f, 0.1f, 1), 104, 4);
    ui->m_fxPerfect = JumpLabel(scene, r, "Perfect", "PERFECT JUMP!", vec4(1, 0.84f, 0.16f, 1),
                                vec4(0.55f, 0.16f, 0.02f, 1), 100, -4);
    ui->m_fxFail =
        JumpLabel(scene, r, "Fail", "FAIL!", vec4(1, 0.32f, 0.26f, 1), vec4(0.35f, 0.03f, 0.05f, 1), 130, 0);

    ui->m_finger1 = Finger(scene, r, "Finger1", "TAP TO JUMP!", false);
    ui->m_finger2 = Finger(scene, r, "Finger2", "HOLD TO FLY!", true);

    // Diamond panel, shown while a chest's diamonds are counted in. Shaped like the main menu's
    // diamond counter (top-left pivot, icon left, count right), so it can be pinned onto it.
    GameObject* panel = UiNode(scene, "Diamonds", r);
    Rect(panel).Place(vec2(0, 1), vec2(470, top - 50), vec2(280, 100));
    Picture(panel, "bar", vec4(0.07f, 0.06f, 0.14f, 0.6f), Image::Type::Sliced);
    {
        GameObject* icon = UiNode(scene, "Icon", &panel->transform());
        Rect(icon).Place(vec2(0, 0.5f), vec2(-15, 0), vec2(115, 115));
        Picture(icon, "diamond", kWhite)->preserveAspect(true);
        GameObject* count = UiNode(scene, "Count", &panel->transform());
        Rect(count).Place(vec2(1, 0.5f), vec2(-30, 0), vec2(150, 100));
        Text* txt = Label(count, "0", 62, kWhite, kInk, 5);
        txt->alignment(engine::TextAnchor::MiddleRight);
        ui->m_txtDiamonds = txt;
    }
    panel->AddComponent<FollowPosUI>();
    panel->AddComponent<EffectProc>();
    ui->m_diamonds = panel;

    BuildGroundCircle(scene);
    return ui;
}
