#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasTree.h"

namespace engine {

class PointerTarget;
class ScrollRect;

// Routes the pointer to the UI. While enabled it is the input's router and the script's click
// hook:
//   - a press goes to the topmost raycast target under the pointer (drawing order); the widget
//     that takes it is the first button or toggle on that object or above it. A press over a
//     raycast target is claimed even when nothing reacts (a panel shields the game below it);
//     a press over no target is not claimed and reaches Input::onUnclaimedPointer;
//   - the release that ends a claimed press is claimed too; it clicks the widget when it lands on
//     the same widget;
//   - moving a press inside a scroll view past pixelDragThreshold turns it into a drag of that
//     scroll view (the pressed widget is released without a click); the wheel scrolls the scroll
//     view under the pointer.
// ScriptHooks::click (the headless `click <path>`) presses and releases the widget at that path
// through the same steps, and so does InputButtons' submit (Enter, Space, the pad's A) for the
// topmost default button on screen; a full-screen panel without one swallows the submit, as it
// would shield a press.
class EventSystem : public Component {
public:
    static EventSystem* current() { return current_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    ~EventSystem() override;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }
    float pixelDragThreshold = 10;

    // The topmost raycast target at a window point (origin top-left), or nullptr.
    GameObject* RaycastObject(glm::vec2 screen);
    // While one is open, the hit tests share the UI tree built by the first of them, instead of
    // building it anew for each: for a caller that asks several questions of one screen (which
    // of these buttons could a tap reach?) and changes nothing on it in between.
    class SameScreen {
    public:
        SameScreen() {
            if (sameScreenDepth_++ == 0) ++sameScreenScope_;
        }
        ~SameScreen() { --sameScreenDepth_; }
        SameScreen(const SameScreen&) = delete;
        SameScreen& operator=(const SameScreen&) = delete;
    };
    bool IsPointerOverGameObject() { return RaycastObject(Input::pointerPosition()) != nullptr; }
    // The widget that a press on this object goes to, or nullptr.
    static PointerTarget* TargetOf(GameObject& go, Component** owner = nullptr);

    // Entry points of the router and the script hook.
    bool HandlePointer(const PointerEvent& e);
    bool ClickPath(std::string_view path);
    // Clicks the topmost default button (Button::isDefault) when the pointer could press it;
    // true whenever one is on screen (its box is open), false when there is none.
    bool PressDefaultButton();
    // Whether a full-screen panel (a dialog's dimmer, the loading screen) covers the game, so
    // that a press on the game area would not reach it: the centre and the four corners all hit.
    bool GameAreaShielded();

    // The path ("Canvas/Window/Card/Button", from a root object) of every button and toggle a
    // tap could press right now: active, accepting the pointer, on screen, and the topmost
    // target at its centre. In drawing order. Each path reaches its widget through ClickPath.
    std::vector<std::string> ClickableWidgets();
    static std::string PathOf(const GameObject& go);

    bool pressClaimed() const { return claimed_; }
    const CanvasTree& tree() const { return tree_; }

private:
    static bool Route(const PointerEvent& e);
    static bool Submit();
    void Press(Component* owner, ScrollRect* scroll, glm::vec2 world);
    void Release(glm::vec2 world, Component* releasedOn);
    const CanvasTree& FreshTree();

    static inline EventSystem* current_ = nullptr;
    static inline int sameScreenDepth_ = 0;
    static inline unsigned sameScreenScope_ = 0;
    CanvasTree tree_;
    unsigned treeScope_ = 0;  // the SameScreen scope the tree was built in, 0 if none
    Ref<GameObject> selected_;
    bool claimed_ = false;
    Ref<Component> pressed_;  // the widget holding the press
    Ref<Component> scroll_;   // the scroll view a drag would move
    bool dragging_ = false;
    glm::vec2 pressWorld_{0};
};

}  // namespace engine
