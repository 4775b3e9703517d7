/*
 * Connects pointer input, the submit keys and the script hooks to the UI widgets. While enabled,
 * one instance is current, and the static routers forward to it. A press is hit-tested on a
 * CanvasTree, resolved to the nearest pointer target above the graphic and remembered by Press;
 * Update may turn it into a scroll drag, and Release ends it with a click or the end of the drag.
 * ClickPath and PressDefaultButton run the same Press and Release pair, so simulated clicks notify
 * widgets as real ones do.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/InputButtons.h"
#include "platform/input/ScriptHooks.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace engine {
namespace {

// The nearest active scroll view at or above the object; an inner one therefore wins over the one
// around it.
ScrollRect* ScrollOf(GameObject& go) {
    for (Transform* t = &go.transform(); t; t = t->parent())
        if (auto* s = t->gameObject().GetComponent<ScrollRect>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

PointerTarget* AsTarget(Component* c) {
    return c ? dynamic_cast<PointerTarget*>(c) : nullptr;
}

bool LocatePath(std::string_view path, glm::vec2& screen) {
    Scene* s = Scene::current();
    GameObject* go = s ? s->Find(path) : nullptr;
    if (!go) return false;
    // A UI object is located by the centre of its rectangle, anything else by projecting its
    // position through the main camera.
    if (RectTransform* rt = go->GetComponent<RectTransform>()) {
        const UiRect r = rt->screenRect();
        screen = glm::vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
        return true;
    }
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const glm::vec3 p = cam->WorldToScreenPoint(go->transform().position());
    if (p.z <= 0) return false;  // behind the camera
    // Turns the projected y over, since script positions count from the top of the screen.
    screen = glm::vec2(p.x, Camera::screenSize().y - p.y);
    return true;
}

}  // namespace

void EventSystem::OnEnable() {
    current_ = this;
    Input::SetRouter(&EventSystem::Route);
    InputButtons::SetSubmitRouter(&EventSystem::Submit);
    // Reads current_ at the time of the call instead of capturing this, so the hook follows
    // whichever instance is current.
    ScriptHooks::click = [](std::string_view path) { return current_ ? current_->ClickPath(path) : false; };
    ScriptHooks::locate = &LocatePath;
}

void EventSystem::OnDisable() {
    // Another instance may have taken over since; its routers and hooks must stay in place.
    if (current_ != this) return;
    current_ = nullptr;
    Input::SetRouter(nullptr);
    InputButtons::SetSubmitRouter(nullptr);
    ScriptHooks::click = nullptr;
    ScriptHooks::locate = nullptr;
    // Drops a press in progress, so Update does not carry on an old drag after the system is
    // enabled again.
    claimed_ = dragging_ = false;
}

EventSystem::~EventSystem() {
    if (current_ == this) {
        current_ = nullptr;
        Input::SetRouter(nullptr);
        InputButtons::SetSubmitRouter(nullptr);
        ScriptHooks::click = nullptr;
        ScriptHooks::locate = nullptr;
    }
}

bool EventSystem::Submit() {
    EventSystem* es = current_;
    // The default button is tried first. Without one, the submit still counts as taken when the UI
    // covers the game area.
    return es && es->isActiveAndEnabled() && (es->PressDefaultButton() || es->GameAreaShielded());
}

bool EventSystem::Route(const PointerEvent& e) {
    EventSystem* es = current_;
    return es && es->isActiveAndEnabled() && es->HandlePointer(e);
}

const CanvasTree& EventSystem::FreshTree() {
    // Inside a same-screen span the tree built for that span is reused; otherwise each call lays
    // the scene out again. A rebuild overwrites tree_, so node indices from an earlier call must
    // not be used after it.
    if (sameScreenDepth_ > 0 && treeScope_ == sameScreenScope_) return tree_;
    tree_.Build(Canvas::ScreenSize(), &scene());
    treeScope_ = sameScreenDepth_ > 0 ? sameScreenScope_ : 0;
    return tree_;
}

// Finds the nearest enabled pointer target at or above the object, so a press on a button's label
// reaches the button. It stops there even if that target accepts no pointer at the moment; the
// caller has to ask.
PointerTarget* EventSystem::TargetOf(GameObject& go, Component** owner) {
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            if (!c->enabled()) continue;
            if (auto* p = dynamic_cast<PointerTarget*>(c.get())) {
                if (owner) *owner = c.get();
                return p;
            }
        }
    }
    if (owner) *owner = nullptr;
    return nullptr;
}

GameObject* EventSystem::RaycastObject(glm::vec2 screen) {
    const CanvasTree& tree = FreshTree();
    const int hit = tree.Raycast(Canvas::ScreenToWorld(screen));
    return hit >= 0 ? tree.nodes()[static_cast<std::size_t>(hit)].go : nullptr;
}

// Starts a press. The press is claimed even with no owner or with one that refuses the pointer:
// the UI then holds it and can still scroll, but nothing gets a pointer-down or a click.
void EventSystem::Press(Component* owner, ScrollRect* scroll, glm::vec2 world) {
    claimed_ = true;
    dragging_ = false;
    pressWorld_ = world;
    pressed_ = nullptr;
    scroll_ = scroll;
    PointerTarget* target = AsTarget(owner);
    if (target && target->AcceptsPointer()) {
        pressed_ = owner;
        selected_ = &owner->gameObject();
        target->OnPointerDown(world);
    } else {
        selected_ = nullptr;
    }
}

// Ends a press. A click needs releasedOn to be the widget that was pressed, so passing null
// cancels the press: the widget gets its pointer-up but no click.
void EventSystem::Release(glm::vec2 world, Component* releasedOn) {
    claimed_ = false;
    if (dragging_) {
        dragging_ = false;
        if (auto* s = static_cast<ScrollRect*>(scroll_.get())) s->OnEndDrag(world);
    }
    // The press state is cleared before the widget is called, so a handler that starts another
    // press, for example through ClickPath, does not find the old one.
    scroll_ = nullptr;
    Component* owner = pressed_.get();
    pressed_ = nullptr;
    PointerTarget* target = AsTarget(owner);
    // After a drag pressed_ is already null, so a scroll gesture ends here without a click.
    if (!target) return;
    target->OnPointerUp(world, false);
    // Asked again after the pointer-up, since only a widget that accepts the pointer at this
    // moment may be clicked.
    if (releasedOn == owner && target->AcceptsPointer()) target->OnPointerClick(world);
}

bool EventSystem::HandlePointer(const PointerEvent& e) {
    const glm::vec2 world = Canvas::ScreenToWorld(e.screen);
    if (e.down) {
        const CanvasTree& tree = FreshTree();
        const int hit = tree.Raycast(world);
        // Nothing of the UI is under the pointer: the press is not claimed, and neither is the
        // release that follows.
        if (hit < 0) {
            claimed_ = false;
            return false;
        }
        GameObject& go = *tree.nodes()[static_cast<std::size_t>(hit)].go;
        Component* owner = nullptr;
        TargetOf(go, &owner);
        // Any raycast target claims the press, even a plain panel with no widget above it.
        Press(owner, ScrollOf(go), world);
        return true;
    }
    if (!claimed_) return false;
    Component* releasedOn = nullptr;
    // The widget under the release matters only for a click, which a drag has already ruled out.
    if (!dragging_) {
        const CanvasTree& tree = FreshTree();
        const int hit = tree.Raycast(world);
        if (hit >= 0) TargetOf(*tree.nodes()[static_cast<std::size_t>(hit)].go, &releasedOn);
    }
    Release(world, releasedOn);
    return true;
}

// Clicks the widget at or above the named object as if pressed at the object's centre. Returns
// false, with no press made, if the object, an accepting target or an active canvas is lacking, or
// if a group lets the pointer through.
bool EventSystem::ClickPath(std::string_view path) {
    Scene* s = Scene::current();
    GameObject* go = s ? s->Find(path) : nullptr;
    if (!go) return false;
    Component* owner = nullptr;
    PointerTarget* target = TargetOf(*go, &owner);
    if (!target || !target->AcceptsPointer()) return false;
    // It must sit on an active canvas, where a real pointer could reach it.
    RectTransform* rt = go->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas || !canvas->isActiveAndEnabled() || !CanvasGroup::Combined(*go).blocksRaycasts) return false;
    const glm::vec2 world = rt->worldRect().center();
    if (claimed_) Release(world, nullptr);  // a real press in progress gives way
    Press(owner, ScrollOf(*go), world);
    Release(world, owner);
    return true;
}

std::string EventSystem::PathOf(const GameObject& go) {
    std::string path = go.name();
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// Lists the paths of the widgets a pointer could press at their centre right now, in drawing order
// of their first raycast target.
std::vector<std::string> EventSystem::ClickableWidgets() {
    const CanvasTree& tree = FreshTree();
    const glm::vec2 screen = tree.screen();
    std::vector<std::string> out;
    std::vector<const Component*> seen;
    for (const CanvasTree::Node& n : tree.nodes()) {
        if (!n.raycast) continue;
        Component* owner = nullptr;
        PointerTarget* target = TargetOf(*n.go, &owner);
        // A widget is reached through any raycast target at or below it; it is listed once,
        // at its own object.
        if (!target || std::find(seen.begin(), seen.end(), owner) != seen.end()) continue;
        // Noted before the checks below, so a widget that fails them is not tested again for each
        // of its graphics.
        seen.push_back(owner);
        if (!target->AcceptsPointer()) continue;
        const auto* rt = owner->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        const glm::vec2 centre = rt->worldRect().center();
        const glm::vec2 onScreen = Canvas::WorldToScreen(centre);
        if (onScreen.x < 0 || onScreen.y < 0 || onScreen.x > screen.x || onScreen.y > screen.y) continue;
        // The widget must itself be what a press at its centre reaches; one covered there by a
        // panel or another widget is left out.
        const int hit = tree.Raycast(centre);
        if (hit < 0) continue;
        Component* reached = nullptr;
        TargetOf(*tree.nodes()[static_cast<std::size_t>(hit)].go, &reached);
        if (reached == owner) out.push_back(PathOf(owner->gameObject()));
    }
    return out;
}

// Returns true when a default button was found, pressed or not, and false only when there is none.
bool EventSystem::PressDefaultButton() {
    const CanvasTree& tree = FreshTree();
    const auto& nodes = tree.nodes();
    // From the topmost node down, so with two boxes open the upper one's default button is taken.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        Component* owner = nullptr;
        TargetOf(*nodes[i].go, &owner);
        auto* button = dynamic_cast<Button*>(owner);
        if (!button || !button->isDefault) continue;
        // The box is open: the press is its own, even while the button cannot be pressed yet
        // (still popping in, not interactable, covered); then nothing happens.
        RectTransform* rt = button->gameObject().GetComponent<RectTransform>();
        if (!rt || !button->AcceptsPointer()) return true;
        const glm::vec2 world = rt->worldRect().center();
        const int hit = tree.Raycast(world);
        Component* onTop = nullptr;
        if (hit >= 0) TargetOf(*nodes[static_cast<std::size_t>(hit)].go, &onTop);
        if (onTop != button) return true;
        if (claimed_) Release(world, nullptr);  // a real press in progress gives way
        // No scroll view is passed, as a key press cannot turn into a drag.
        Press(button, nullptr, world);
        Release(world, button);
        return true;
    }
    return false;
}

// Samples the four corners, one pixel inside the edge, and the centre. All five must hit a raycast
// target: a box in the middle alone does not shield the game, a full-screen panel behind it does.
bool EventSystem::GameAreaShielded() {
    const CanvasTree& tree = FreshTree();
    const glm::vec2 size = Canvas::ScreenSize();
    const glm::vec2 points[] = {
        {1, 1}, {size.x - 1, 1}, {1, size.y - 1}, {size.x - 1, size.y - 1}, size * 0.5f};
    for (glm::vec2 p : points)
        if (tree.Raycast(Canvas::ScreenToWorld(p)) < 0) return false;
    return true;
}

void EventSystem::Update() {
    if (claimed_ && Input::pointerDown()) {
        const glm::vec2 world = Canvas::ScreenToWorld(Input::pointerPosition());
        auto* scroll = static_cast<ScrollRect*>(scroll_.get());
        // The distance is in screen pixels: from (100, 100) to (103, 104) it is 5, which starts a
        // drag for any threshold up to 5. Without a scroll view the press stays a press however
        // far it moves.
        if (scroll && !dragging_ && glm::distance(world, pressWorld_) >= pixelDragThreshold) {
            dragging_ = true;
            // The widget is let go with the flag set to true and then forgotten, so the release
            // cannot click it.
            if (PointerTarget* t = AsTarget(pressed_.get())) t->OnPointerUp(world, true);
            pressed_ = nullptr;
            scroll->OnBeginDrag(pressWorld_);  // the content follows the finger from the press on
        }
        // Also runs in the frame the drag starts, so the content catches up at once with the
        // distance already moved.
        if (dragging_ && scroll) scroll->OnDrag(world);
    }
    const float wheel = Input::scrollDelta();
    // The hit test may lay out the whole UI, so it is done only when the wheel has moved.
    if (wheel != 0) {
        if (GameObject* go = RaycastObject(Input::pointerPosition()))
            if (ScrollRect* s = ScrollOf(*go)) s->OnScroll(wheel);
    }
}

}  // namespace engine
