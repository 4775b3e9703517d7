/*
 * Builds named UI children under a given parent. Each builder creates the object, sets its
 * rectangle, adds the graphic and returns that component rather than the object, so the caller can
 * go on adjusting it. LabelledButton starts from Box and puts the text in a child of it. Both text
 * builders set the font size before ShrinkToFit, which derives its limits from that size.
 */
#include "services/ServiceWidgets.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
    return parent.scene().CreateGameObject(name, &parent.transform());
}
}  // namespace

engine::Image* ServiceWidgets::FullScreen(engine::GameObject& parent, const std::string& name,
                                          glm::vec4 color) {
    engine::GameObject* go = Child(parent, name);
    engine::RectTransform::Of(*go)->Stretch();
    auto* img = go->AddComponent<engine::Image>();
    img->color(color);
    return img;
}

engine::Image* ServiceWidgets::Box(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                   glm::vec2 position, glm::vec2 size, glm::vec4 color) {
    engine::GameObject* go = Child(parent, name);
    engine::RectTransform::Of(*go)->Place(anchor, position, size);
    auto* img = go->AddComponent<engine::Image>();
    img->color(color);
    return img;
}

namespace {
// A text longer than its box (a translation, say) takes a smaller size, down to half.
void ShrinkToFit(engine::Text& t) {
    // The font size set so far becomes the upper limit, so it has to be final before this call.
    t.bestFit(true);
    t.maxSize(static_cast<int>(t.fontSize()));
    // The cast drops the fraction and 10 is the floor: size 45 may shrink to 22, while size 16
    // stops at 10 instead of 8.
    t.minSize(std::max(10, static_cast<int>(t.fontSize() * 0.5f)));
}
}  // namespace

engine::Text* ServiceWidgets::Label(engine::GameObject& parent, const std::string& name, glm::vec2 anchor,
                                    glm::vec2 position, glm::vec2 size, float fontSize,
                                    const std::string& text) {
    engine::GameObject* go = Child(parent, name);
    engine::RectTransform::Of(*go)->Place(anchor, position, size);
    auto* t = go->AddComponent<engine::Text>();
    t->fontSize(fontSize);
    t->text(text);
    // A label takes no presses, so they reach whatever lies beneath it.
    t->raycastTarget(false);
    t->shadowOffset({2, -2});
    ShrinkToFit(*t);
    return t;
}

engine::Button* ServiceWidgets::LabelledButton(engine::GameObject& parent, const std::string& name,
                                               glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                               glm::vec4 color, const std::string& text) {
    engine::Image* img = Box(parent, name, anchor, position, size, color);
    // The button sits on the same object as the box image, so the caller's size is also the size
    // of the button.
    auto* button = img->gameObject().AddComponent<engine::Button>();
    engine::GameObject* label = Child(img->gameObject(), "Label");
    engine::RectTransform::Of(*label)->Stretch();
    auto* t = label->AddComponent<engine::Text>();
    // The text follows the height: a button 100 units high starts at size 45 and may shrink to 22.
    t->fontSize(size.y * 0.45f);
    t->text(text);
    // The label covers the whole box, so as a raycast target it would take the presses meant for
    // the button.
    t->raycastTarget(false);
    ShrinkToFit(*t);
    t->outlineWidth(2);
    t->outlineColor({0, 0, 0, 0.6f});
    return button;
}
