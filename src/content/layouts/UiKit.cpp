/*
 * Builds canvas objects for window layouts from two placement helpers: Rect gives an object a
 * fixed size at an anchor, Fill stretches it over its parent. AddImage and the file-local Style
 * then put a picture or text on it, and the larger builders nest such pieces under one root
 * object. Decorative pictures and texts have raycastTarget switched off, so the picture left able
 * to catch the pointer decides where a control can be tapped. Nothing is remembered between calls
 * except the gradient sprites, which are cached by name.
 */
#include "content/layouts/UiKit.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace uikit {

engine::GameObject* Rect(engine::Scene& s, engine::Transform* parent, const std::string& name,
                         glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* go = s.CreateGameObject(name, parent);
    engine::RectTransform::Of(*go)->Place(anchor, position, size);
    return go;
}

engine::GameObject* Fill(engine::Scene& s, engine::Transform* parent, const std::string& name,
                         glm::vec2 offsetMin, glm::vec2 offsetMax) {
    engine::GameObject* go = s.CreateGameObject(name, parent);
    engine::RectTransform::Of(*go)->Stretch(offsetMin, offsetMax);
    return go;
}

engine::Image* AddImage(engine::GameObject& go, const char* sprite, const glm::vec4& color) {
    auto* img = go.AddComponent<engine::Image>();
    if (sprite) {
        img->sprite(sprite);
        // Slicing needs a border to keep unstretched, so a borderless sprite, or a name that gave
        // no sprite, leaves the image in its default type.
        if (img->sprite() && img->sprite()->hasBorder()) img->type(engine::Image::Type::Sliced);
    }
    img->color(color);
    return img;
}

engine::Image* Icon(engine::Scene& s, engine::Transform* parent, const std::string& name, const char* sprite,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const glm::vec4& color) {
    engine::Image* img = AddImage(*Rect(s, parent, name, anchor, position, size), sprite, color);
    img->preserveAspect(true);
    // Icons lie on top of buttons and toggles and must not take the tap meant for the control
    // beneath.
    img->raycastTarget(false);
    return img;
}

namespace {
// The look shared by Label and FillLabel. The fontSize is the upper limit: best fit may shrink a
// long text to half of it, but not below 10. A size of 54 allows 27 to 54, while 16 allows 10 to
// 16 because its half, 8, is raised to 10. Keep fontSize at 10 or more so that the minimum stays
// within the maximum.
void Style(engine::Text& t, const std::string& text, float fontSize, const glm::vec4& color, bool outline) {
    t.text(text);
    t.fontSize(fontSize);
    t.bold(true);
    t.color(color);
    t.raycastTarget(false);
    t.bestFit(true);
    t.maxSize(static_cast<int>(fontSize));
    t.minSize(std::max(10, static_cast<int>(fontSize * 0.5f)));
    if (outline) {
        // Outline and shadow scale with the text: size 72 gives an outline of 5.04 and a shadow
        // 4.32 lower, while size 20 would give 1.4 and is raised to 2.
        t.outlineWidth(std::max(2.0f, fontSize * 0.07f));
        t.outlineColor(glm::vec4(0.08f, 0.05f, 0.16f, 0.9f));
        t.shadowOffset(glm::vec2(0, -fontSize * 0.06f));
        t.shadowColor(glm::vec4(0, 0, 0, 0.35f));
    }
}
}  // namespace

engine::Text* Label(engine::Scene& s, engine::Transform* parent, const std::string& name,
                    const std::string& text, float fontSize, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size, const glm::vec4& color, bool outline) {
    auto* t = Rect(s, parent, name, anchor, position, size)->AddComponent<engine::Text>();
    Style(*t, text, fontSize, color, outline);
    return t;
}

engine::Text* FillLabel(engine::Scene& s, engine::Transform* parent, const std::string& name,
                        const std::string& text, float fontSize, const glm::vec4& color, bool outline) {
    auto* t = Fill(s, parent, name)->AddComponent<engine::Text>();
    Style(*t, text, fontSize, color, outline);
    return t;
}

engine::Button* MakeButton(engine::Scene& s, engine::Transform* parent, const std::string& name,
                           glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const glm::vec4& color,
                           const std::string& caption, float fontSize, std::function<void()> onClick) {
    engine::GameObject* go = Rect(s, parent, name, anchor, position, size);
    engine::Image* face = AddImage(*go, "button", color);
    auto* b = go->AddComponent<engine::Button>();
    b->targetGraphic(face);
    if (!caption.empty()) {
        engine::Text* t = FillLabel(s, &go->transform(), "Label", caption, fontSize);
        // Replaces the full stretch FillLabel has just set: 16 units free on each side, 14 below
        // and 8 above, which puts the caption 3 units above the middle of the button.
        engine::RectTransform::Of(t->gameObject())->Stretch(glm::vec2(16, 14), glm::vec2(-16, -8));
    }
    // The default handler is empty, and calling an empty std::function throws, so it is not
    // registered.
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

// The root carries the Button but no picture of its own. The circle sits on the child "Face",
// which lets the shadow be a separate child created before it; Face is also the one picture here
// that can catch the pointer.
engine::Button* RoundButton(engine::Scene& s, engine::Transform* parent, const std::string& name,
                            glm::vec2 anchor, glm::vec2 position, float diameter, const glm::vec4& color,
                            const char* icon, std::function<void()> onClick) {
    engine::GameObject* go = Rect(s, parent, name, anchor, position, glm::vec2(diameter));
    Icon(s, &go->transform(), "Shadow", "circle", glm::vec2(0.5f), glm::vec2(0, -7), glm::vec2(diameter),
         glm::vec4(0, 0, 0, 0.3f));
    engine::Image* face = AddImage(*Fill(s, &go->transform(), "Face"), "circle", color);
    auto* b = go->AddComponent<engine::Button>();
    b->targetGraphic(face);
    // The icon takes 62% of the circle, so a diameter of 100 gives a 62 unit icon; a null name
    // leaves the circle bare.
    if (icon)
        Icon(s, &go->transform(), "Icon", icon, glm::vec2(0.5f), glm::vec2(0), glm::vec2(diameter * 0.62f));
    if (onClick) b->onClick.AddListener(std::move(onClick));
    return b;
}

engine::Toggle* MakeToggle(engine::Scene& s, engine::Transform* parent, const std::string& name,
                           glm::vec2 position, const std::string& caption) {
    // The whole row (caption and box) is the toggle, so a tap on the caption switches it too and
    // its path is the row's.
    engine::GameObject* row = Rect(s, parent, name, glm::vec2(0.5f), position, glm::vec2(640, 120));
    // Fully transparent, but still a pointer target: this picture is what makes the whole 640 x
    // 120 row tappable.
    AddImage(*row, nullptr, glm::vec4(1, 1, 1, 0));
    // The caption takes 460 units from the row's left edge and the box 120 from its right edge,
    // which leaves a gap of 60 between them.
    Label(s, &row->transform(), "Caption", caption, 54, glm::vec2(0, 0.5f), glm::vec2(0, 0),
          glm::vec2(460, 100), colors::kInk, false)
        ->alignment(engine::TextAnchor::MiddleLeft);
    engine::GameObject* box =
        Rect(s, &row->transform(), "Box", glm::vec2(1, 0.5f), glm::vec2(0), glm::vec2(120));
    engine::Image* face = AddImage(*box, "panel", glm::vec4(0.88f, 0.87f, 0.93f, 1));
    auto* toggle = row->AddComponent<engine::Toggle>();
    toggle->targetGraphic(face);
    toggle->graphic(Icon(s, &box->transform(), "Check", "check", glm::vec2(0.5f), glm::vec2(0), glm::vec2(92),
                         colors::kGreen));
    return toggle;
}

engine::GameObject* Overlay(engine::Scene& s, engine::Transform* canvas, const std::string& name,
                            const glm::vec4& color) {
    engine::GameObject* go = Fill(s, canvas, name);
    // The pointer target stays on here, unlike for icons and labels, because this picture is what
    // holds taps back from whatever lies below.
    AddImage(*go, nullptr, color);
    return go;
}

engine::GameObject* Card(engine::Scene& s, engine::Transform* parent, const std::string& title,
                         glm::vec2 size, glm::vec2 position, const glm::vec4& band) {
    engine::GameObject* card = Rect(s, parent, "Card", glm::vec2(0.5f), position, size);
    // The shadow is 12 units larger on every side and then moved 14 down, so it shows 26 units
    // below the card and ends 2 units short of its top edge.
    AddImage(*Rect(s, &card->transform(), "Shadow", glm::vec2(0.5f), glm::vec2(0, -14), size + glm::vec2(24)),
             "shadow", glm::vec4(1))
        ->raycastTarget(false);
    // Back keeps catching the pointer for the whole card; the shadow, the title band and its text
    // let it through.
    AddImage(*Fill(s, &card->transform(), "Back"), "panel", colors::kPanel);
    // The band hangs from the card's top edge and lies inside it, so content added to the returned
    // card has to leave the upper 150 units free.
    engine::GameObject* top =
        Rect(s, &card->transform(), "Title", glm::vec2(0.5f, 1), glm::vec2(0, 0), glm::vec2(size.x, 150));
    AddImage(*top, "panel", band)->raycastTarget(false);
    FillLabel(s, &top->transform(), "Text", title, 72);
    return card;
}

engine::Text* Counter(engine::Scene& s, engine::Transform* parent, const std::string& name, const char* icon,
                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* pill = Rect(s, parent, name, anchor, position, size);
    AddImage(*pill, "bar", colors::kPill)->raycastTarget(false);
    // The icon is larger than the bar and sticks out on the left. For a 300 x 100 bar it is 115
    // units square and spans x from -15 to 100.
    Icon(s, &pill->transform(), "Icon", icon, glm::vec2(0, 0.5f), glm::vec2(-size.y * 0.15f, 0),
         glm::vec2(size.y * 1.15f));
    // The number begins where the icon ends: in the same 300 x 100 bar it is 170 wide and spans x
    // from 100 to 270, leaving 30 free on the right. The bar must be wider than 1.3 times its
    // height, or no width remains for the text.
    engine::Text* t = Label(s, &pill->transform(), "Text", "0", size.y * 0.62f, glm::vec2(1, 0.5f),
                            glm::vec2(-size.y * 0.3f, 0), glm::vec2(size.x - size.y * 1.3f, size.y));
    t->alignment(engine::TextAnchor::MiddleRight);
    return t;
}

// The name alone is the cache key: a later call with a known name returns the first sprite and
// ignores the colours passed. Use a new name for each colour pair.
const char* GradientSprite(const std::string& name, const glm::vec4& top, const glm::vec4& bottom) {
    static std::map<std::string, const engine::Sprite*> made;
    const std::string full = "ui_gradient_" + name;
    // The characters come from the sprite's own name because `full` is a local string and would be
    // gone after the return. The pointer is good for as long as the registered sprite lives.
    if (auto it = made.find(full); it != made.end()) return it->second->name().c_str();
    engine::SpriteLayer layer;
    layer.color = top;
    layer.colorBottom = bottom;
    const glm::vec2 size(32, 64);
    // Inside everywhere, so the edges stay solid however far the picture is stretched.
    std::vector<engine::Sprite::Shape> shapes{[](glm::vec2) { return -64.0f; }};
    const engine::Sprite* sprite = engine::Sprites::Register(std::make_unique<engine::Sprite>(
        full, size, std::move(shapes), std::vector<engine::SpriteLayer>{layer}));
    made[full] = sprite;
    return sprite->name().c_str();
}

}  // namespace uikit
